// The dealer's road to an order through the real windows: sign in, find a product by words,
// put it into the basket twice from the inspection dialog, correct the quantity and the
// approvals on the basket screen and send the order; then read the order back from the ERP.
#include "b2bmain.h"
#include "basketform.h"
#include "datagrid.h"
#include "exampleproduct.h"
#include "firsatform.h"
#include "gridcells.h"
#include "gridview.h"
#include "money.h"
#include "searchform.h"
#include "shellfixture.h"
#include "stokincele.h"
#include "tdm.h"
#include "toolbarbutton.h"
#include "uppercaseedit.h"

#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// The second product needs an id and a code of its own, because the checks below pick basket rows
// by STOKID and grid rows by code.
constexpr int OtherProduct = 990002;
const QString OtherCode = QStringLiteral("TST-200");

// Sets the quantity and presses "Sepete Ekle" once the dialog the next click opens is showing.
void addWhenDialogShows(int quantity, ProductOrigin* mode = nullptr)
{
    // Call this before the click, not after it. The timer waits for an event loop to run, and the
    // one that runs it is the dialog's own, while the click that opened the dialog has not yet
    // returned.
    QTimer::singleShot(0, [quantity, mode] {
        // QFAIL in here marks the test as failed but leaves only the lambda; the test function
        // carries on after its click.
        if (!StokIncele || !StokIncele->isVisible()) {
            QFAIL("the inspection dialog is not showing");
            return;
        }
        // The origin is read while the dialog is still open. The pointer refers to a local of the
        // test function, so the dialog has to be shown before that local goes out of scope.
        if (mode)
            *mode = StokIncele->mode;
        StokIncele->quantityBox()->setValue(quantity);
        QTest::mouseClick(StokIncele->addButton(), Qt::LeftButton);
        // A dialog still open after the button press is closed here; otherwise its loop would keep
        // running and the caller's click would not return.
        if (StokIncele->isVisible())
            StokIncele->reject();
    });
}

} // namespace

// Both tests build their own ShellFixture and empty the dealer's basket before signing in, so
// neither relies on rows left by the other.
class TestOrderRoad : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ShellFixture::prepareTemplate(); }

    // The example line goes from 3 to 5 to 2 pieces and is sent; the second product is left
    // unapproved and has to stay behind in the basket. After each step the stored row is read back
    // by SQL, so a screen that merely looks right does not pass.
    void dealerSearchesAddsApprovesAndSends()
    {
        ShellFixture f;
        const QString dealer = ShellFixture::dealer().code;
        const int customer = f.erpScalar("SELECT ID FROM CARI WHERE KOD=?", {dealer}).toInt();
        const int group = f.erpScalar("SELECT OZELGRUP5 FROM CARI WHERE KOD=?", {dealer}).toInt();
        // ExampleProduct::add does not know the fixture; it gets this callable, so its rows land
        // in the same database that the checks query through f.
        auto exec = [&f](const QString& sql, const QVariantList& values) { f.erpExec(sql, values); };
        ExampleProduct::add(exec, group);
        ExampleProduct::add(exec, group, OtherProduct, OtherCode, QStringLiteral("DENEME HAVA FİLTRESİ"));
        // The captions and row counts below are absolute, starting with "Sepetim(0)", so leftover
        // lines of this dealer would break them.
        f.erpExec("DELETE FROM KRT_BASKET WHERE CARIID=?", {customer});

        f.startClient();
        f.showLogin();
        f.signInAsDealer();
        QVERIFY(B2BMain->isVisible());
        QVERIFY(SearchForm && SearchForm->isVisible());
        QTRY_COMPARE(B2BMain->SepetimButton->text(), QString("Sepetim(0)"));

        // Words typed in lower case reach the several-word search in upper case.
        QTest::keyClicks(SearchForm->searchBox(), "deneme balata");
        QTest::keyClick(SearchForm->searchBox(), Qt::Key_Return);
        QCOMPARE(SearchForm->activeResultSet(), DM->cumleayir);
        DataGrid* results = SearchForm->grid();
        // The row is looked up by product code, so the test does not depend on how the results are
        // sorted.
        const int row = gridRow(results, "KOD", ExampleProduct::Code);
        QVERIFY(row >= 0);

        // Opened by a double click on the result: 3 pieces.
        ProductOrigin mode = ProductOrigin::Campaign;
        // Starts at the value that is wrong for this route, so the comparison below passes only if
        // the dialog really reported Search.
        addWhenDialogShows(3, &mode);
        doubleClickCell(results, row, "ADI");
        QCOMPARE(mode, ProductOrigin::Search);
        // Again through "Ürün Detayları": 2 more, and Yes to the question.
        addWhenDialogShows(2);
        // No row is passed here: the button works on the row the double click left current.
        QTest::mouseClick(SearchForm->detailsButton(), Qt::LeftButton);
        QCOMPARE(f.messages.shown.last().text, QString("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?"));
        // The second add raises the existing line instead of making a new one: 3 + 2 = 5 pieces,
        // and at 118 each TUTAR becomes 5 × 118 = 590.
        QCOMPARE(f.erpScalar("SELECT MIKTAR FROM KRT_BASKET WHERE CARIID=? AND STOKID=?",
                             {customer, ExampleProduct::Id})
                     .toDouble(),
                 5.0);
        QCOMPARE(f.erpScalar("SELECT TUTAR FROM KRT_BASKET WHERE CARIID=? AND STOKID=?",
                             {customer, ExampleProduct::Id})
                     .toDouble(),
                 590.0);

        // A second product through the row's "Sepete Ekle" button.
        SearchForm->searchBox()->clear();
        QTest::keyClicks(SearchForm->searchBox(), "tst-200");
        QTest::mouseClick(SearchForm->searchButton(), Qt::LeftButton);
        // With a single hit, row 0 can be clicked below without looking it up.
        QCOMPARE(results->rowCount(), 1);
        addWhenDialogShows(1);
        QTest::mouseClick(results->view()->viewport(), Qt::LeftButton, {},
                          cellCentre(results, 0, "SEPETE_EKLE"));
        // The caption counts lines, not pieces: the basket holds 5 + 1 pieces but shows 2.
        QTRY_COMPARE(B2BMain->SepetimButton->text(), QString("Sepetim(2)"));
        QCOMPARE(SearchForm->basketCaption(), QString("Sepetim(2)"));

        // The basket screen: quantity 2 on the example line, the other line unapproved.
        QTest::mouseClick(B2BMain->SepetimButton, Qt::LeftButton);
        QVERIFY(BasketForm && BasketForm->isVisible());
        DataGrid* basket = BasketForm->grid();
        QCOMPARE(basket->rowCount(), 2);
        GridView* view = basket->view();
        const QModelIndex quantity = view->model()->index(gridRow(basket, "KODU", ExampleProduct::Code),
                                                          basket->columnIndex("MIKTAR"));
        view->setCurrentIndex(quantity);
        QTest::keyClick(view, Qt::Key_F2);
        // The view hands out the open cell editor as the index widget; the cast gives null if F2
        // opened no line edit.
        auto* editor = qobject_cast<QLineEdit*>(view->indexWidget(quantity));
        QVERIFY(editor);
        // The old quantity is selected so that typing replaces it; otherwise the 2 would be added
        // to the digits of the 5. Return then commits the value, and TUTAR follows as 2 × 118 =
        // 236.
        editor->selectAll();
        QTest::keyClicks(editor, "2");
        QTest::keyClick(editor, Qt::Key_Return);
        QCOMPARE(f.erpScalar("SELECT TUTAR FROM KRT_BASKET WHERE CARIID=? AND STOKID=?",
                             {customer, ExampleProduct::Id})
                     .toDouble(),
                 236.0);
        // One click on the ONAY cell is enough to reach 0, so a line enters the basket approved.
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                          cellCentre(basket, gridRow(basket, "KODU", OtherCode), "ONAY"));
        QCOMPARE(
            f.erpScalar("SELECT ONAY FROM KRT_BASKET WHERE CARIID=? AND STOKID=?", {customer, OtherProduct})
                .toInt(),
            0);
        // Unapproved and approved again through the line menu.
        QVERIFY(DM->BasketGet->locate("STOKID", ExampleProduct::Id));
        BasketForm->lineMenu()->actions().at(1)->trigger();
        QCOMPARE(f.erpScalar("SELECT ONAY FROM KRT_BASKET WHERE CARIID=? AND STOKID=?",
                             {customer, ExampleProduct::Id})
                     .toInt(),
                 0);
        QVERIFY(DM->BasketGet->locate("STOKID", ExampleProduct::Id));
        BasketForm->lineMenu()->actions().at(0)->trigger();
        QCOMPARE(f.erpScalar("SELECT ONAY FROM KRT_BASKET WHERE CARIID=? AND STOKID=?",
                             {customer, ExampleProduct::Id})
                     .toInt(),
                 1);
        // The footer adds up both lines, approved or not: 236 for the example line plus 118 for
        // the single piece of the other.
        QCOMPARE(basket->summaryText("TUTAR"), QString("Toplam Tutar : 354,00 TL"));

        BasketForm->noteEditor()->setPlainText("Öğleden önce teslim");
        QTest::mouseClick(BasketForm->sendButton(), Qt::LeftButton);
        QCOMPARE(f.messages.lastText(), QString("Sipariş Tamamlandı"));

        // One header with the worked example's totals, one line, only the sent line gone.
        const QVariant header = f.erpScalar("SELECT MAX(ID) FROM SIPARIS WHERE CARIID=?", {customer});
        // A column name cannot be a bound value, so it is put into the text, while the order id
        // stays bound.
        auto headerValue = [&](const char* column) {
            return f.erpScalar(QStringLiteral("SELECT %1 FROM SIPARIS WHERE ID=?").arg(column), {header});
        };
        // The discounts apply one after the other: 10 % of 200 is 20, then 5 % of the remaining
        // 180 is 9, together 29. That leaves 200 - 29 = 171, and with 36 of VAT the order comes to
        // 207.
        QCOMPARE(headerValue("STOKTOPLAM").toDouble(), 200.0);
        QCOMPARE(headerValue("KALEMISKTOPLAM").toDouble(), 29.0);
        QCOMPARE(headerValue("KALEMKDVTOPLAM").toDouble(), 36.0);
        QCOMPARE(headerValue("ARATOPLAM").toDouble(), 171.0);
        QCOMPARE(headerValue("GENELTOPLAM").toDouble(), 207.0);
        QVERIFY(headerValue("FISNO").toString().startsWith(QStringLiteral("B2B-%1-").arg(customer)));
        QCOMPARE(headerValue("NOTLAR").toString(), QString("Öğleden önce teslim"));
        // Dereferencing needs a delivery type to be selected still after sending.
        QCOMPARE(headerValue("OZELGRUP2").toInt(), *BasketForm->selectedDeliveryType());
        QCOMPARE(f.erpScalar("SELECT COUNT(*) FROM SIP_HAR WHERE FISID=?", {header}).toInt(), 1);
        auto lineValue = [&](const char* column) {
            return f.erpScalar(QStringLiteral("SELECT %1 FROM SIP_HAR WHERE FISID=?").arg(column), {header});
        };
        QCOMPARE(lineValue("SIRANO").toInt(), 1);
        QCOMPARE(lineValue("KARTID").toInt(), ExampleProduct::Id);
        QCOMPARE(lineValue("MIKTAR").toDouble(), 2.0);
        // The order line carries the price without VAT, 100, where the basket worked with 118.
        QCOMPARE(lineValue("FIYAT").toDouble(), 100.0);
        QCOMPARE(lineValue("TUTAR").toDouble(), 200.0);
        QCOMPARE(lineValue("KDVMATRAHI").toDouble(), 171.0);
        QCOMPARE(lineValue("KDVTUTARI").toDouble(), 36.0);
        QCOMPARE(lineValue("ISKONTO1TUTAR").toDouble(), 20.0);
        QCOMPARE(lineValue("ISKONTO2TUTAR").toDouble(), 9.0);
        QCOMPARE(f.erpScalar("SELECT COUNT(*) FROM KRT_BASKET WHERE CARIID=?", {customer}).toInt(), 1);
        QCOMPARE(f.erpScalar("SELECT STOKID FROM KRT_BASKET WHERE CARIID=?", {customer}).toInt(),
                 OtherProduct);
        QCOMPARE(basket->rowCount(), 1);
        QTRY_COMPARE(B2BMain->SepetimButton->text(), QString("Sepetim(1)"));
        QVERIFY(f.messages.texts().filter("Hata", Qt::CaseInsensitive).isEmpty());
        for (const auto& shown : f.messages.shown)
            QVERIFY2(shown.kind != "error", qPrintable(shown.text));
    }

    // The demo data as generated, with no row of the test's own: what the basket shows the dealer
    // is what the order carries, for products at the dealer's net price and at a campaign price.
    void demoBasketIsSentAsTheDealerApprovedIt()
    {
        ShellFixture f;
        const int customer =
            f.erpScalar("SELECT ID FROM CARI WHERE KOD=?", {ShellFixture::dealer().code}).toInt();
        f.erpExec("DELETE FROM KRT_BASKET WHERE CARIID=?", {customer});
        f.startClient();
        f.showLogin();
        f.signInAsDealer();

        QTest::keyClicks(SearchForm->searchBox(), "fren");
        QTest::keyClick(SearchForm->searchBox(), Qt::Key_Return);
        DataGrid* results = SearchForm->grid();
        // Rows 0 and 1 are both opened below, so the search has to find at least two products.
        QVERIFY(results->rowCount() >= 2);
        for (int row : {0, 1}) {
            addWhenDialogShows(3);
            doubleClickCell(results, row, "ADI");
        }
        QTest::mouseClick(B2BMain->KampanyaButton, Qt::LeftButton);
        QVERIFY(FirsatForm && FirsatForm->grid()->rowCount() > 0);
        // Again starts at the wrong value, this time Search, so that only the campaign route can
        // turn it into Campaign.
        ProductOrigin mode = ProductOrigin::Search;
        addWhenDialogShows(2, &mode);
        doubleClickCell(FirsatForm->grid(), 0, "ADI");
        QCOMPARE(mode, ProductOrigin::Campaign);

        QTest::mouseClick(B2BMain->SepetimButton, Qt::LeftButton);
        QVERIFY(BasketForm && BasketForm->isVisible());
        // Three separate lines also mean that the campaign product is neither of the two added
        // from the search.
        QCOMPARE(BasketForm->grid()->rowCount(), 3);
        // "Toplam Tutar : 2835,30 TL"
        const QString shown = BasketForm->grid()->summaryText("TUTAR");
        QVERIFY2(shown.startsWith("Toplam Tutar : ") && shown.endsWith(" TL"), qPrintable(shown));
        // The prefix "Toplam Tutar : " is 15 characters and " TL" is 3, so "2835,30" is left for
        // the default locale to parse. A failed conversion gives 0, which the next check catches.
        const double approved = QLocale().toDouble(shown.mid(15).chopped(3));
        QVERIFY(approved > 0);
        QTest::mouseClick(BasketForm->sendButton(), Qt::LeftButton);
        QCOMPARE(f.messages.lastText(), QString("Sipariş Tamamlandı"));

        const QVariant order = f.erpScalar("SELECT MAX(ID) FROM SIPARIS WHERE CARIID=?", {customer});
        const double sent = f.erpScalar("SELECT GENELTOPLAM FROM SIPARIS WHERE ID=?", {order}).toDouble();
        // The footer shows two decimals, so the stored total is rounded to cents before the two
        // are compared.
        QCOMPARE(Money::roundToCents(sent), approved);
        QCOMPARE(f.erpScalar("SELECT COUNT(*) FROM SIP_HAR WHERE FISID=?", {order}).toInt(), 3);
        // SIRANO numbers the lines of an order from 1, so order id and line number together pick
        // exactly one row.
        for (int line = 1; line <= 3; ++line) {
            const QVariantList key{order, line};
            const double rate =
                f.erpScalar("SELECT KDVORANI FROM SIP_HAR WHERE FISID=? AND SIRANO=?", key).toDouble();
            const double base =
                f.erpScalar("SELECT KDVMATRAHI FROM SIP_HAR WHERE FISID=? AND SIRANO=?", key).toDouble();
            const double vat =
                f.erpScalar("SELECT KDVTUTARI FROM SIP_HAR WHERE FISID=? AND SIRANO=?", key).toDouble();
            QVERIFY(rate > 0 && base > 0);
            // VAT is recomputed from the line's own base and rate; a base of 50 at 20 %, for
            // instance, must carry 10. Both sides are rounded, so fractions below a cent do not
            // matter.
            QCOMPARE(Money::roundToCents(vat), Money::roundToCents(base * rate / 100));
        }
        for (const auto& message : f.messages.shown)
            QVERIFY2(message.kind != "error", qPrintable(message.text));
    }
};

// Supplies main() with a QApplication, which the widgets need. The moc file is included after it
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestOrderRoad)
#include "tst_orderroad.moc"
