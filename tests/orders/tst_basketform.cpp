// The basket screen on a stand-in: the grid's editing posted at once, the line menu, the
// recalculation on Enter and "Sipariş Gönder" with a quantity still in the cell editor.
#include "basket.h"
#include "basketform.h"
#include "datagrid.h"
#include "exampleproduct.h"
#include "gridview.h"
#include "recordingshellservices.h"
#include "scriptedmessageservice.h"
#include "standinsession.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

constexpr int OtherProduct = 990002;

} // namespace

// Drives a real basket form against a database shared by the whole run. The session and the two
// products are set up once, while the services, the basket rows and the form are made anew for
// each test. Input goes through the form's widgets, and results are mostly read back from
// KRT_BASKET with SQL, so a change that reached the screen but was not stored fails the test.
class TestBasketForm : public QObject
{
    Q_OBJECT
private:
    // Kept for the whole run, unlike the services and the form, so rows written by one test are
    // still there when the next one starts.
    std::unique_ptr<StandInSession> s;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<RecordingShellServices> main;
    TBasketForm* form = nullptr;
    int customer = 0;

    // The column name is put into the statement text because a name cannot be bound as a
    // parameter; customer and product are bound. The result is unambiguous only while the customer
    // has one basket line per product.
    QVariant line(const char* column, int product)
    {
        return s->scalar(
            QStringLiteral("SELECT %1 FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S").arg(column),
            {{"C", customer}, {"S", product}});
    }
    int gridRowOf(int product)
    {
        // Grid rows and dataset rows are separate numberings, so the position is translated with
        // datasetRow() before the product is read. -1 means the product is not shown.
        Dataset* basket = DM->BasketGet;
        for (int row = 0; row < form->grid()->rowCount(); ++row)
            if (basket->valueAt(form->grid()->datasetRow(row), "STOKID").toInt() == product)
                return row;
        return -1;
    }
    QPoint cellCentre(int row, const QString& key)
    {
        // visualRect() gives viewport coordinates, so clicks at this point have to be sent to
        // view->viewport(), not to the view.
        GridView* view = form->grid()->view();
        return view->visualRect(view->model()->index(row, form->grid()->columnIndex(key))).center();
    }
    // Focuses the quantity cell of the product's line and opens its editor.
    QLineEdit* quantityEditor(int product)
    {
        GridView* view = form->grid()->view();
        const QModelIndex cell =
            view->model()->index(gridRowOf(product), form->grid()->columnIndex("MIKTAR"));
        view->setCurrentIndex(cell);
        QTest::keyClick(view, Qt::Key_F2);
        // Null when F2 opened no line edit in the cell; callers check this before typing.
        return qobject_cast<QLineEdit*>(view->indexWidget(cell));
    }
    void triggerMenu(const QString& text)
    {
        // The entry acts on the dataset's current record, so callers locate the product first.
        // QFAIL leaves only this helper: the test counts as failed, but the calling function runs
        // on.
        for (QAction* action : form->lineMenu()->actions())
            if (action->text() == text)
                return action->trigger();
        QFAIL(qPrintable("no menu entry " + text));
    }

private slots:
    void initTestCase()
    {
        // The expected texts use the Turkish decimal comma, as in "472,00 TL", so the locale is
        // set before a form formats an amount.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        s = std::make_unique<StandInSession>();
        customer = s->dealer().id;
        const int group = s->scalar("SELECT OZELGRUP5 FROM CARI WHERE ID=:C", {{"C", customer}}).toInt();
        ExampleProduct::add(ExampleProduct::namedExec(*s), group);
        ExampleProduct::add(ExampleProduct::namedExec(*s), group, OtherProduct, "TST-200", "DENEME FİLTRE");
    }

    void init()
    {
        messages = std::make_unique<ScriptedMessageService>();
        main = std::make_unique<RecordingShellServices>();
        // Tests change, remove and order basket lines, so the basket is emptied here and the same
        // two lines are written again.
        s->exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
        // Both lines hold 2 x 118 = 236 and differ only in ONAY: the example product is approved,
        // the other is not. The sending test needs that difference to see which line is ordered.
        const QString insert =
            "INSERT INTO KRT_BASKET (CARIID, STOKID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
            "VALUES (:C, :S, '2026-12-01', '2026-12-01 10:00:00', 2, 118, 236, :O, 0)";
        s->exec(insert, {{"C", customer}, {"S", ExampleProduct::Id}, {"O", 1}});
        s->exec(insert, {{"C", customer}, {"S", OtherProduct}, {"O", 0}});
        // Created after the rows and both services exist, because showing the form already opens
        // the basket.
        form = new TBasketForm(nullptr);
        form->resize(1024, 605);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    void cleanup()
    {
        // The form goes first, while the services it may still call exist.
        delete form;
        main.reset();
        messages.reset();
    }

    void showingOpensTheBasketAndTheDeliveryTypes()
    {
        QCOMPARE(form->grid()->rowCount(), 2);
        QCOMPARE(form->grid()->summaryText("TUTAR"), QString("Toplam Tutar : 472,00 TL"));
        const QList<QAbstractButton*> choices = form->deliveryTypes()->buttons();
        // One choice per row, in the order the statement returns them; the first is selected.
        Dataset rows(DM->ErpConnection, "probe", Dataset::Kind::Query);
        rows.setSql("select * from GRUP WHERE  TIP=1201");
        rows.open();
        QCOMPARE(choices.size(), rows.recordCount());
        QCOMPARE(choices.size(), 4);
        // open() leaves the cursor on the first row, and rows.next() moves it along with i, so
        // button i is compared with row i.
        for (int i = 0; i < choices.size(); ++i, rows.next()) {
            QCOMPARE(choices[i]->text(), rows.field("IZAH").asString());
            QCOMPARE(form->deliveryTypes()->id(choices[i]), rows.field("ID").asInteger());
        }
        QVERIFY(choices.first()->isChecked());
        QCOMPARE(*form->selectedDeliveryType(), form->deliveryTypes()->id(choices.first()));
        // The basket query's computed fields for the worked example.
        Dataset* basket = DM->BasketGet;
        QVERIFY(basket->locate("STOKID", ExampleProduct::Id));
        // Scaling by a million and rounding compares six decimals as whole numbers. The price of
        // 118 holds 18 of tax, leaving 100; two pieces give 2 x 18 = 36 for KDVTOPLAM.
        QCOMPARE(qRound(basket->field("KDVSIZFIYAT").asFloat() * 1e6), 100000000);
        QCOMPARE(qRound(basket->field("ISK1TOPLAM").asFloat() * 1e6), 20000000);
        QCOMPARE(qRound(basket->field("ISK2TOPLAM").asFloat() * 1e6), 9000000);
        QCOMPARE(qRound(basket->field("KDVTOPLAM").asFloat() * 1e6), 36000000);
    }

    void editedQuantityKeepsTheLineAmount()
    {
        QLineEdit* editor = quantityEditor(ExampleProduct::Id);
        QVERIFY(editor);
        // Without the selection the typed 3 could join the old 2 instead of replacing it.
        editor->selectAll();
        QTest::keyClicks(editor, "3");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(line("MIKTAR", ExampleProduct::Id).toDouble(), 3.0);
        // The amount follows the quantity: 3 x 118 = 354. With the other line's unchanged 236 the
        // footer shows 590.
        QCOMPARE(line("TUTAR", ExampleProduct::Id).toDouble(), 354.0);
        QCOMPARE(form->grid()->summaryText("TUTAR"), QString("Toplam Tutar : 590,00 TL"));
    }

    void approvalCheckBoxIsStoredAtTheClick()
    {
        // Starts from the unapproved line, so the first click must store 1 and the second 0. The
        // value is read straight after the click, without leaving the row or posting by hand.
        const int row = gridRowOf(OtherProduct);
        QTest::mouseClick(form->grid()->view()->viewport(), Qt::LeftButton, {}, cellCentre(row, "ONAY"));
        QCOMPARE(line("ONAY", OtherProduct).toInt(), 1);
        QTest::mouseClick(form->grid()->view()->viewport(), Qt::LeftButton, {},
                          cellCentre(gridRowOf(OtherProduct), "ONAY"));
        QCOMPARE(line("ONAY", OtherProduct).toInt(), 0);
    }

    void lineMenuMarksUnmarksAndRemoves()
    {
        QStringList entries;
        for (QAction* action : form->lineMenu()->actions())
            entries << action->text();
        QCOMPARE(entries, (QStringList{"İşaretle", "İşareti Kaldır", "Sil", "Stok Analizi"}));

        // Each line is switched away from the state init() gave it, the example product from 1 to
        // 0 and the other from 0 to 1, so a command that did nothing would be noticed.
        QVERIFY(DM->BasketGet->locate("STOKID", ExampleProduct::Id));
        triggerMenu("İşareti Kaldır");
        QCOMPARE(line("ONAY", ExampleProduct::Id).toInt(), 0);
        QVERIFY(DM->BasketGet->locate("STOKID", OtherProduct));
        triggerMenu("İşaretle");
        QCOMPARE(line("ONAY", OtherProduct).toInt(), 1);

        QVERIFY(DM->BasketGet->locate("STOKID", OtherProduct));
        // A declined question must leave both lines in place.
        messages->answerConfirm(false);
        triggerMenu("Sil");
        QCOMPARE(messages->shown.last().text,
                 QString("Seçilen ürün sepetten çıkarılacaktır. Onaylıyor musunuz?"));
        QCOMPARE(messages->shown.last().caption, QString("Onay"));
        QCOMPARE(messages->shown.last().icon, MessageService::Icon::Warning);
        QCOMPARE(form->grid()->rowCount(), 2);

        // The refusal scripted above covers one question; these two removals are expected to go
        // through with no further answer scripted.
        for (int product : {OtherProduct, ExampleProduct::Id}) {
            QVERIFY(DM->BasketGet->locate("STOKID", product));
            triggerMenu("Sil");
        }
        QCOMPARE(form->grid()->rowCount(), 0);
        // The shell's caption has to follow the removals down to an empty basket.
        QCOMPARE(main->caption, QString("Sepetim(0)"));
    }

    void stockAnalysisOpensTheProductHistoryForTheBasketRow()
    {
        QVERIFY(DM->BasketGet->locate("STOKID", OtherProduct));
        triggerMenu("Stok Analizi");
        QCOMPARE(main->histories, QList<ProductOrigin>{ProductOrigin::Basket});
        QVERIFY(main->images.isEmpty());
    }

    void enterRewritesEveryLineThroughTheBasketProcedure()
    {
        // The amounts are zeroed behind the form's back and the basket is reopened, so the 236
        // expected below can come only from the recalculation.
        s->exec("UPDATE KRT_BASKET SET TUTAR=0 WHERE CARIID=:C", {{"C", customer}});
        Basket::reopen(*DM);
        GridView* view = form->grid()->view();
        // The focus is on a cell with no editor open, so Enter reaches the grid as a command and
        // does not merely close an editor.
        view->setCurrentIndex(view->model()->index(0, form->grid()->columnIndex("KODU")));
        QTest::keyClick(view, Qt::Key_Return);
        QCOMPARE(line("TUTAR", ExampleProduct::Id).toDouble(), 236.0);
        QCOMPARE(line("TUTAR", OtherProduct).toDouble(), 236.0);
        // Rewriting a line must not approve it.
        QCOMPARE(line("ONAY", OtherProduct).toInt(), 0);
        // Comparing as text works because the format runs from year to second with fixed widths,
        // so later times sort higher.
        QVERIFY(line("SAAT", ExampleProduct::Id).toString() > QString("2026-12-01 10:00:00"));
        QCOMPARE(form->grid()->summaryText("TUTAR"), QString("Toplam Tutar : 472,00 TL"));
    }

    void sendingTakesTheQuantityStillBeingTyped()
    {
        // The second choice is taken because the first is selected by default, and a stored
        // default would prove nothing.
        form->deliveryTypes()->buttons().at(1)->setChecked(true);
        form->noteEditor()->setPlainText("Kapıda teslim\nÖğleden sonra");
        QLineEdit* editor = quantityEditor(ExampleProduct::Id);
        QVERIFY(editor);
        // Neither Enter nor a change of cell follows, so the send command itself has to take the 4
        // out of the open editor; otherwise the stored 2 would be ordered.
        editor->setText("4");
        QTest::mouseClick(form->sendButton(), Qt::LeftButton);

        QCOMPARE(messages->lastText(), QString("Sipariş Tamamlandı"));
        // The newest order of this customer is the one just sent.
        const QVariant header = s->scalar("SELECT MAX(ID) FROM SIPARIS WHERE CARIID=:C", {{"C", customer}});
        QCOMPARE(s->scalar("SELECT MIKTAR FROM SIP_HAR WHERE FISID=:H", {{"H", header}}).toDouble(), 4.0);
        // One line only: the unapproved product must not be ordered.
        QCOMPARE(s->scalar("SELECT COUNT(*) FROM SIP_HAR WHERE FISID=:H", {{"H", header}}).toInt(), 1);
        QCOMPARE(s->scalar("SELECT NOTLAR FROM SIPARIS WHERE ID=:H", {{"H", header}}).toString(),
                 QString("Kapıda teslim\r\nÖğleden sonra"));
        QCOMPARE(s->scalar("SELECT OZELGRUP2 FROM SIPARIS WHERE ID=:H", {{"H", header}}).toInt(),
                 form->deliveryTypes()->checkedId());
        // The unapproved line stays and is shown; the main window's count refresh is started.
        QCOMPARE(form->grid()->rowCount(), 1);
        QCOMPARE(line("MIKTAR", OtherProduct).toDouble(), 2.0);
        QCOMPARE(main->basketCountRefreshes, 1);
        // The choice and the note stay on the screen.
        QCOMPARE(form->noteEditor()->toPlainText(), QString("Kapıda teslim\nÖğleden sonra"));
    }
};

QTEST_MAIN(TestBasketForm)
#include "tst_basketform.moc"
