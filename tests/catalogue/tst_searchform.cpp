// The product search screen, the inspection dialog and the floating basket panel on a stand-in,
// driven through their controls on the offscreen platform.
#include "advertisementpicture.h"
#include "basketpanel.h"
#include "datagrid.h"
#include "exampleproduct.h"
#include "gridview.h"
#include "pictureshow.h"
#include "scriptedmessageservice.h"
#include "searchform.h"
#include "shellservices.h"
#include "skincontroller.h"
#include "standinsession.h"
#include "stokincele.h"
#include "uppercaseedit.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

namespace {

// Acts inside the inspection dialog once its opener has shown it modally; closes it if the
// action left it open, so that a failing check cannot hang the test.
void whenDialogShows(std::function<void(TStokIncele*)> act)
{
    // A modal dialog blocks its opener in a nested event loop, so the action must be queued before
    // the click that opens the dialog. The zero timer then fires inside that loop. The callback is
    // copied into the lambda, and what it captures by reference stays alive because the caller is
    // still waiting in the opener.
    QTimer::singleShot(0, [act] {
        TStokIncele* dialog = StokIncele;
        if (!dialog || !dialog->isVisible()) {
            QFAIL("the inspection dialog is not showing");
            return;
        }
        act(dialog);
        // The global is compared before the pointer is used again, since the action may have
        // closed or replaced the dialog. Rejecting it ends the nested loop and gives control back
        // to the opener.
        if (StokIncele == dialog && dialog->isVisible())
            dialog->reject();
    });
}

// Types the text key by key, Turkish letters included.
void type(QWidget* widget, const QString& text)
{
    // QTest::keyClicks narrows each character to Latin-1, which has no ı or ş. Sending the events
    // with the character as their text gets around that, and the key code can stay unknown because
    // the text carries the letter.
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Collects @SFIELD1 to @SFIELDcount, numbered from 1, as texts. A null value becomes "<null>", so
// a comparison can tell a parameter that was never filled from one that was sent as an empty
// string.
QStringList parameters(Dataset* d, int count)
{
    QStringList values;
    for (int i = 1; i <= count; ++i) {
        const QVariant v = d->param(QStringLiteral("@SFIELD%1").arg(i)).value;
        values << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    return values;
}

// Relative luminance of a colour, as the contrast rules for text define it.
double luminance(QRgb rgb)
{
    // Undoes the gamma curve of one 0 to 255 channel. A mid grey of 119 gives 119 / 255 = 0.467,
    // which is above the linear part, so ((0.467 + 0.055) / 1.055) to the power 2.4 is about 0.18.
    auto channel = [](int value) {
        const double c = value / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    // The weights add up to 1, so white gives 1, black gives 0 and a grey gives the value of its
    // single channel.
    return 0.2126 * channel(qRed(rgb)) + 0.7152 * channel(qGreen(rgb)) + 0.0722 * channel(qBlue(rgb));
}

// The contrast of the text drawn in the area against the area's background (its most frequent
// colour): 1 for no text, 21 for black on white.
double textContrast(const QImage& shot, const QRect& area)
{
    // QRect::bottom() and right() are the last row and column inside the rectangle, so both loops
    // include them.
    QHash<QRgb, int> counts;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            ++counts[shot.pixel(x, y)];
    // The counting assumes that the background covers more pixels of the area than any single text
    // colour does.
    QRgb background = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > most)
            std::tie(background, most) = std::pair(it.key(), it.value());
    const double back = luminance(background);
    // Smoothed glyph edges have colours between text and background, so the strongest ratio found
    // stands for the text itself. Grey 119 on white gives (1 + 0.05) / (0.18 + 0.05), about 4.5.
    // With one colour in the area the ratio stays at 1.
    double best = 1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        const double text = luminance(it.key());
        best = std::max(best, (std::max(text, back) + 0.05) / (std::min(text, back) + 0.05));
    }
    return best;
}

} // namespace

class TestSearchForm : public QObject
{
    Q_OBJECT
private:
    // Created once in initTestCase() and used by every test for direct SQL, both to prepare data
    // and to check what the screens wrote.
    std::unique_ptr<StandInSession> s;
    // Scripts the answers to prompts and records the messages shown. It is replaced before each
    // test, so counts such as shown.size() == 1 cover the current test only.
    std::unique_ptr<ScriptedMessageService> messages;
    // A raw pointer owned by the test: init() creates the form without a parent and cleanup()
    // deletes it.
    TSearchForm* form = nullptr;
    // The dealer's id, which is the CARIID of the basket rows and the value expected in
    // @carigrupid.
    int customer = 0;

    // Sets the text in one go and clicks the button. The key-by-key path and the Enter key have
    // their own test.
    void search(const QString& text)
    {
        form->searchBox()->setText(text);
        QTest::mouseClick(form->searchButton(), Qt::LeftButton);
    }
    // Reads the quantity of the example product from the table rather than from a widget, so it
    // proves what was really written.
    int basketQuantity()
    {
        return s
            ->scalar("SELECT MIKTAR FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S",
                     {{"C", customer}, {"S", ExampleProduct::Id}})
            .toInt();
    }
    void doubleClickRow(int row)
    {
        // Item views take mouse events on their viewport, and visualRect() is in viewport
        // coordinates, so the events go there and not to the view.
        GridView* view = form->grid()->view();
        const QModelIndex cell = view->model()->index(row, form->grid()->columnIndex("KOD"));
        // A real double click starts with a press on the same cell.
        QTest::mousePress(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(cell).center());
    }

private slots:
    void initTestCase()
    {
        // Turkish writes a decimal comma, as the expected texts such as "118,00 TL" do. The locale
        // is set before the session and the forms exist.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        s = std::make_unique<StandInSession>();
        customer = s->dealer().id;
        // The example product is added with the dealer's own OZELGRUP5 value as its group, so the
        // session and the customer id must be there first.
        const int group = s->scalar("SELECT OZELGRUP5 FROM CARI WHERE ID=:C", {{"C", customer}}).toInt();
        ExampleProduct::add(ExampleProduct::namedExec(*s), group);
    }

    void init()
    {
        messages = std::make_unique<ScriptedMessageService>();
        // Basket checks count from an empty basket. A line left by an earlier test would change
        // the quantities and bring up the question about a product that is already there.
        s->exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
        form = new TSearchForm(nullptr);
        // The global is pointed at the new form, since the one it named before was deleted by
        // cleanup().
        SearchForm = form;
        form->resize(1280, 800);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    void cleanup()
    {
        // This runs after a failed test as well. The dialog is global and may have been created by
        // a click or by the test itself; deleting a null pointer does nothing. It is set to null
        // so that the next test neither compares with nor deletes a dead object.
        delete form;
        delete StokIncele;
        StokIncele = nullptr;
        messages.reset();
    }

    void typingUpperCasesTheTurkishWayAndEnterSearches()
    {
        UpperCaseEdit* box = form->searchBox();
        type(box, "ıi şç");
        QCOMPARE(box->text(), QString("Iİ ŞÇ"));
        box->clear();
        QTest::keyClicks(box, "tst-118");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(box->text(), QString("TST-118"));
        // A text without a space goes to TESTARA with the whole text in @SFIELD; texts with spaces
        // go to cumleayir, as the word search tests show.
        QCOMPARE(form->activeResultSet(), DM->TESTARA);
        QCOMPARE(DM->TESTARA->param("@SFIELD").asString(), QString("TST-118"));
        QCOMPARE(DM->TESTARA->param("@carigrupid").asInteger(), customer);
        QCOMPARE(form->grid()->rowCount(), 1);
        QCOMPARE(form->grid()->cellText(0, "KOD"), ExampleProduct::Code);
        // The summary under KOD counts the rows.
        QCOMPARE(form->grid()->summaryText("KOD"), QString("1"));
    }

    // Pasted text goes through the same Turkish rule as typed text, in every upper-case box.
    void pastedTextIsUpperCasedTheTurkishWay()
    {
        for (UpperCaseEdit* box : {form->searchBox(), form->oemCodeBox(), form->productNameBox()}) {
            QApplication::clipboard()->setText("ıi balata şç");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(box->text(), QString("Iİ BALATA ŞÇ"));
            // The second paste lands inside the text: "Iİ" + "ÖN " + " BALATA ŞÇ". The two spaces
            // in the result are the pasted one and the one already there, and the cursor moves
            // from 2 to 2 + 3 = 5.
            box->setCursorPosition(2);
            QApplication::clipboard()->setText("ön ");
            QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(box->text(), QString("IİÖN  BALATA ŞÇ"));
            QCOMPARE(box->cursorPosition(), 5);
        }
    }

    void wordSearchSendsEveryPiece_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        // Every single space separates, so two spaces in a row, or one at either end, yield an
        // empty piece that takes up a parameter of its own.
        QTest::newRow("two words") << "DENEME BALATA" << QStringList{"DENEME", "BALATA"};
        QTest::newRow("two spaces") << "DENEME  BALATA" << QStringList{"DENEME", "", "BALATA"};
        QTest::newRow("leading space") << " DENEME" << QStringList{"", "DENEME"};
        QTest::newRow("trailing space") << "DENEME " << QStringList{"DENEME", ""};
        QTest::newRow("ten pieces") << "DENEME B C D E F G H I BALATA"
                                    << QStringList{"DENEME", "B", "C", "D", "E",
                                                   "F",      "G", "H", "I", "BALATA"};
    }
    void wordSearchSendsEveryPiece()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        search(text);
        QCOMPARE(form->activeResultSet(), DM->cumleayir);
        // The remaining parameters up to ten must be sent as empty strings. One left null would
        // read "<null>" and fail the comparison, and a value left from an earlier search would
        // show up too.
        QStringList expected = pieces;
        while (expected.size() < 10)
            expected << QString();
        QCOMPARE(parameters(DM->cumleayir, 10), expected);
        QCOMPARE(DM->cumleayir->param("@carigrupid").asInteger(), customer);
        QVERIFY(DM->cumleayir->isOpen());
        // The row with ten pieces checks only the parameters and that the set opened, not that the
        // example product is found.
        if (pieces.size() < 10)
            QVERIFY(DM->cumleayir->locate("ID", ExampleProduct::Id));
    }

    void moreThanTenPiecesAreRefused()
    {
        // A good search comes first, so there is a result for the refused one to leave alone. The
        // second text has eleven pieces, one over the limit.
        search("TST-118");
        search("DENEME B C D E F G H I J BALATA");
        QCOMPARE(messages->texts(),
                 QStringList{
                     "En fazla 10 kelime ile arama yapabilirsiniz. Lütfen kelimelerin arasında birer boşluk "
                     "bırakınız."});
        QCOMPARE(form->activeResultSet(), DM->TESTARA);
        QCOMPARE(form->grid()->rowCount(), 1);
    }

    void criteriaSearchSendsPrefixedValues()
    {
        QComboBox* brands = form->brandList();
        QVERIFY(brands->count() > 1);
        // Both lists begin with an empty entry that means no choice, so index 1 is the first real
        // brand.
        QCOMPARE(brands->itemText(0), QString());
        QCOMPARE(form->modelList()->itemText(0), QString());
        brands->setCurrentIndex(1);
        QTest::keyClicks(form->makerCodeBox(), "0123");
        QTest::keyClicks(form->productCodeBox(), "tst");
        // Two spaces are not the same as an empty box: they are sent as "Ad:  ", while an empty
        // box sends an empty string without its prefix.
        form->productNameBox()->setText("  ");
        QTest::mouseClick(form->criteriaSearchButton(), Qt::LeftButton);
        QCOMPARE(form->activeResultSet(), DM->categorysearch);
        // Each criterion has a fixed position among the nine parameters. The brackets around the
        // list keep its commas from splitting the macro's arguments.
        QCOMPARE(parameters(DM->categorysearch, 9),
                 (QStringList{"Marka:" + brands->itemText(1), "", "", "Oem3:0123", "", "", "", "Kod:TST",
                              "Ad:  "}));
        QCOMPARE(DM->categorysearch->param("@carigrupid").asInteger(), customer);
    }

    // The procedure of the criteria search fails: the error is shown and the grid keeps the
    // result it showed, with its set still the active one.
    void failedCriteriaSearchKeepsTheGrid()
    {
        search("TST-118");
        QCOMPARE(form->grid()->rowCount(), 1);
        const QVariantMap name{{"N", "stoksearchCATEGORY"}};
        const QString body = s->scalar("SELECT BODY FROM STANDIN_PROCEDURES WHERE NAME=:N", name).toString();
        s->exec("UPDATE STANDIN_PROCEDURES SET BODY='SELECT * FROM KATEGORI_YOK' WHERE NAME=:N", name);
        QTest::keyClicks(form->productCodeBox(), "tst");
        QTest::mouseClick(form->criteriaSearchButton(), Qt::LeftButton);
        // The body is restored before the first check, because a failing QCOMPARE leaves the
        // function at once and later tests would then run the broken procedure.
        s->exec("UPDATE STANDIN_PROCEDURES SET BODY=:B WHERE NAME=:N",
                {{"B", body}, {"N", "stoksearchCATEGORY"}});

        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.constFirst().kind, QString("error"));
        QVERIFY2(messages->lastText().contains("KATEGORI_YOK"), qPrintable(messages->lastText()));
        QCOMPARE(form->activeResultSet(), DM->TESTARA);
        QCOMPARE(form->grid()->rowCount(), 1);
        QCOMPARE(form->grid()->cellText(0, "KOD"), ExampleProduct::Code);
        QCOMPARE(form->selectedProduct(), DM->TESTARA);
    }

    // The grid menu's opening handler runs under the handler guard: a result without the picture
    // name shows the error box instead of escaping into the event loop.
    void gridMenuOpeningIsGuarded()
    {
        const QVariantMap name{{"N", "stoksearch"}};
        const QString body = s->scalar("SELECT BODY FROM STANDIN_PROCEDURES WHERE NAME=:N", name).toString();
        // The doubled quotes stand for single ones inside the SQL string. The result has one row
        // with ID and KOD but no PROGRAM_ADI, the field the menu handler asks for.
        s->exec("UPDATE STANDIN_PROCEDURES SET BODY='SELECT 1 AS ID, ''X'' AS KOD' WHERE NAME=:N", name);
        // The set is opened directly and not through the search box, so the only handler under
        // test is that of the menu. The parameters are set while the set is closed.
        DM->TESTARA->close();
        DM->TESTARA->param("@carigrupid").setValue(customer);
        DM->TESTARA->param("@SFIELD").setValue(QString("X"));
        DM->TESTARA->open();
        s->exec("UPDATE STANDIN_PROCEDURES SET BODY=:B WHERE NAME=:N", {{"B", body}, {"N", "stoksearch"}});
        QCOMPARE(form->selectedProduct(), DM->TESTARA);

        // Emitting the signal runs the handler without popping up the menu, which would wait for
        // input.
        emit form->gridMenu()->aboutToShow();
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.constFirst().kind, QString("error"));
        QVERIFY2(messages->lastText().contains("PROGRAM_ADI"), qPrintable(messages->lastText()));
    }

    void everySearchFormatsItsResult()
    {
        search("TST-118");
        QCOMPARE(form->grid()->cellText(0, "FIYATI"), QString("118,00"));
        QCOMPARE(DM->TESTARA->field("DOVIZLITL").displayText(), QString("118,00 TL"));
        QCOMPARE(DM->TESTARA->field("ISKONTOLUSU").displayText(), QString("118,00 TL"));
        form->grid()->setColumnVisible("ISKONTOLUSU", true); // the dealer's column chooser
        // A different kind of search follows, to show that each one applies the column layout
        // again: the column made visible by hand is hidden once more.
        search("DENEME BALATA");
        QVERIFY(!form->grid()->isColumnVisible("ISKONTOLUSU"));
        QVERIFY(!form->grid()->isColumnVisible("OZELALAN6"));
        QVERIFY(form->grid()->isColumnVisible("KOD"));
        QCOMPARE(DM->cumleayir->field("ISKONTOLUSU").displayText(), QString("118,00 TL"));
    }

    void clearingEmptiesTheScreen()
    {
        search("TST-118");
        form->brandList()->setCurrentIndex(1);
        form->oemCodeBox()->setText("X");
        QTest::mouseClick(form->clearButton(), Qt::LeftButton);
        QCOMPARE(form->grid()->rowCount(), 0);
        QCOMPARE(form->grid()->emptyText(), QString("Arama Sonuçları"));
        QVERIFY(form->searchBox()->text().isEmpty());
        QVERIFY(form->oemCodeBox()->text().isEmpty());
        QCOMPARE(form->brandList()->currentIndex(), 0);
        // Nothing to open, nothing to show.
        TStokIncele* before = StokIncele;
        // Comparing the pointer before and after the click shows that no dialog was created for an
        // empty result.
        QTest::mouseClick(form->detailsButton(), Qt::LeftButton);
        QCOMPARE(StokIncele, before);
        emit form->gridMenu()->aboutToShow();
        QVERIFY(!form->pictureAction()->isEnabled());
    }

    void pictureEntryFollowsThePictureName()
    {
        search(ExampleProduct::Code);
        emit form->gridMenu()->aboutToShow();
        QVERIFY(!form->pictureAction()->isEnabled());
        QCOMPARE(form->grid()->cellText(0, "RESIMDURUM"), QString("RESİM YOK"));
        // Takes the code of the first product that has a row in USER_PROGRAM, instead of relying
        // on a fixed one. The code may match several products, hence the check for at least one
        // row.
        const QString withPicture =
            s->scalar(
                 "SELECT KOD FROM STOK WHERE ID IN (SELECT RECORDID FROM USER_PROGRAM) ORDER BY ID LIMIT 1")
                .toString();
        search(withPicture);
        QVERIFY(form->grid()->rowCount() >= 1);
        emit form->gridMenu()->aboutToShow();
        QVERIFY(form->pictureAction()->isEnabled());
    }

    void rotationKeepsTheLastPictureForTwoSteps()
    {
        QVariantList ids;
        // The expected order is read with a separate query, so the test does not move the form's
        // own advertisement set.
        Dataset probe(DM->ErpConnection, "probe", Dataset::Kind::Query);
        probe.setSql("SELECT ID FROM REKLAM_MEDIA ORDER BY ID");
        probe.open();
        for (probe.first(); !probe.eof(); probe.next())
            ids << probe.fieldAt(0).asInteger();
        QCOMPARE(ids.size(), 3);

        QVERIFY(!form->isRotationRunning());
        QVariantList shown;
        // The steps are called directly instead of waiting for the timer. With three pictures,
        // five steps show 1, 2, 3, 3, 1: the last one stays for a second step before the rotation
        // wraps.
        for (int step = 0; step < 5; ++step) {
            form->startRotationStep();
            shown << form->advertisementMedia()->field("ID").asInteger();
        }
        QCOMPARE(shown, (QVariantList{ids[0], ids[1], ids[2], ids[2], ids[0]}));
        QVERIFY(form->isRotationRunning());
        // Ten seconds, in milliseconds. The timer is single shot, so each step has to start it
        // again for the rotation to go on.
        QCOMPARE(form->rotationTimer()->interval(), 10000);
        QVERIFY(form->rotationTimer()->isSingleShot());
        QVERIFY(!form->advertisementPicture()->show()->picture().isNull());

        // On the first picture "previous" goes to the last; there "next" wraps to the first.
        QTest::mouseClick(form->advertisementPicture()->previousButton(), Qt::LeftButton);
        QCOMPARE(form->advertisementMedia()->field("ID").asInteger(), ids[2].toInt());
        QTest::mouseClick(form->advertisementPicture()->nextButton(), Qt::LeftButton);
        QCOMPARE(form->advertisementMedia()->field("ID").asInteger(), ids[0].toInt());
        QTest::mouseClick(form->advertisementPicture()->nextButton(), Qt::LeftButton);
        QCOMPARE(form->advertisementMedia()->field("ID").asInteger(), ids[1].toInt());
    }

    // The read-only fields of the inspection dialog, the price the dealer orders at among them,
    // read at full contrast in every skin, like the skin's own text (never pale as if disabled),
    // and whole.
    void inspectionFieldsReadAtFullContrastInEverySkin()
    {
        search(ExampleProduct::Code);
        // Skins change the style sheet and palette of the whole application, so both are saved
        // here and put back for the tests that follow.
        const QString sheetBefore = qApp->styleSheet();
        const QPalette paletteBefore = QApplication::palette();
        SkinController skins;
        // Failures are gathered and reported at the end, so one run names each skin and field that
        // falls short.
        QStringList weak;
        int measured = 0;
        whenDialogShows([&](TStokIncele* d) {
            for (const QString& skin : SkinController::skinNames()) {
                QVERIFY(skins.setSkinName(skin));
                QCoreApplication::processEvents(); // as the dealer sees it: the layout follows the texts
                const QImage shot = d->grab().toImage();
                for (QLabel* field : {d->codeLabel(), d->nameLabel(), d->brandLabel(), d->priceLabel(),
                                      d->oemLabel(), d->discountLabel(), d->netPriceLabel()}) {
                    if (field->text().isEmpty())
                        continue;
                    ++measured;
                    // The label's rectangle is mapped to the dialog, because the picture was taken
                    // of the whole dialog.
                    const double contrast =
                        textContrast(shot, QRect(field->mapTo(d, QPoint(0, 0)), field->size()));
                    // Grey 119 on white, at about 4.5, would be listed here; black on white, at
                    // 21, would not.
                    if (contrast < 7)
                        weak << QString("%1/%2: %3").arg(skin, field->objectName()).arg(contrast, 0, 'f', 1);
                    // One line, whole: a price cut in two cannot be read either.
                    if (!field->wordWrap() && field->width() < field->sizeHint().width())
                        weak << QString("%1/%2: cut").arg(skin, field->objectName());
                }
            }
        });
        QTest::mouseClick(form->detailsButton(), Qt::LeftButton);
        // The restoring comes before the checks, which would leave the function on failure and
        // skip it.
        qApp->setStyleSheet(sheetBefore);
        QApplication::setPalette(paletteBefore);
        // Empty labels are skipped, so this makes sure that on average at least six of the seven
        // fields were measured per skin. Without it, a dialog with no texts would pass.
        QVERIFY(measured >= 6 * SkinController::skinNames().size());
        QVERIFY2(weak.isEmpty(), qPrintable(weak.join("; ")));
    }

    void advertisementClickOpensTheAdvertisedProduct()
    {
        const int first = s->scalar("SELECT MIN(ID) FROM REKLAM_MEDIA").toInt();
        const int second =
            s->scalar("SELECT MIN(ID) FROM REKLAM_MEDIA WHERE ID > :I", {{"I", first}}).toInt();
        // The first advertisement leads to the example product, and the second to an id that the
        // lookup finds nothing for. The rotation goes by ID, so the first step shows the first of
        // them.
        s->exec("UPDATE REKLAM_MEDIA SET STOKID=:S WHERE ID=:I", {{"S", ExampleProduct::Id}, {"I", first}});
        s->exec("UPDATE REKLAM_MEDIA SET STOKID=-5 WHERE ID=:I", {{"I", second}});
        form->startRotationStep();

        // Starts with a value other than the expected one, so the check fails if the callback
        // never ran.
        ProductOrigin mode = ProductOrigin::Search;
        QString code, price, discount;
        bool pictureShown = false;
        whenDialogShows([&](TStokIncele* d) {
            mode = d->mode;
            code = d->codeLabel()->text();
            price = d->priceLabel()->text();
            discount = d->discountLabel()->text();
            pictureShown = d->pictureCaption().isEmpty();
        });
        QTest::mouseClick(form->advertisementPicture()->show(), Qt::LeftButton);
        QCOMPARE(mode, ProductOrigin::Advertisement);
        QCOMPARE(code, ExampleProduct::Code);
        QCOMPARE(price, QString("118")); // reklamurun carries no display formats
        QCOMPARE(discount, QString());
        QVERIFY(pictureShown); // the advertisement's own picture
        // The id kept here is that of the advertisement row in REKLAM_MEDIA, not that of the
        // product.
        QCOMPARE(ShellServices::current().advertisedProductId(), first);
        QCOMPARE(DM->reklamurun->param("@carigrupid").asInteger(), customer);

        // A product the lookup does not return opens nothing.
        form->startRotationStep();
        TStokIncele* before = StokIncele;
        QTest::mouseClick(form->advertisementPicture()->show(), Qt::LeftButton);
        QCOMPARE(StokIncele, before);
        // The failed lookup must leave the remembered advertisement as it was.
        QCOMPARE(ShellServices::current().advertisedProductId(), first);
    }

    void inspectionFromTheResultAddsWithEnter()
    {
        // With the dealer's rows removed, a count of 1 further down can only come from this
        // inspection.
        s->exec("DELETE FROM KRT_B2BUSERS WHERE CARIID=:C", {{"C", customer}});
        search("DENEME BALATA");
        QMap<QString, QString> labels;
        ProductOrigin mode = ProductOrigin::Campaign;
        // Neither Rejected (0) nor Accepted (1), so an untouched value is noticed.
        int result = -1;
        whenDialogShows([&](TStokIncele* d) {
            mode = d->mode;
            labels["code"] = d->codeLabel()->text();
            labels["name"] = d->nameLabel()->text();
            labels["price"] = d->priceLabel()->text();
            labels["net"] = d->netPriceLabel()->text();
            labels["discount"] = d->discountLabel()->text();
            labels["oem"] = d->oemLabel()->text();
            labels["picture"] = d->pictureCaption();
            QWidget* focus = d->focusWidget();
            // A spin box holds an inner line edit, so the focus may be on either of the two.
            QVERIFY(focus == d->quantityBox() || (focus && focus->parentWidget() == d->quantityBox()));
            d->quantityBox()->setValue(4);
            QTest::keyClick(d->quantityBox(), Qt::Key_Return);
            // The result is read inside the callback, right after Enter has closed the dialog.
            result = d->result();
        });
        // The word search may return other products too, so the row is looked up by its code.
        int row = 0;
        while (row < form->grid()->rowCount() && form->grid()->cellText(row, "KOD") != ExampleProduct::Code)
            ++row;
        QVERIFY(row < form->grid()->rowCount());
        doubleClickRow(row);
        QCOMPARE(mode, ProductOrigin::Search);
        QCOMPARE(labels["code"], ExampleProduct::Code);
        QCOMPARE(labels["name"], ExampleProduct::Name);
        QCOMPARE(labels["price"], QString("118,00 TL"));
        QCOMPARE(labels["net"], QString("118,00 TL"));
        QCOMPARE(labels["discount"], QString("0"));
        QCOMPARE(labels["oem"], QString("4F0698151"));
        QCOMPARE(labels["picture"], QString("Bu Ürünün Resmi Bulunmamaktadır"));
        // The preview procedure ran (it gives the user's slot a row) although the product has no
        // picture name.
        QCOMPARE(
            s->scalar("SELECT COUNT(*) FROM KRT_B2BUSERS WHERE CARIID=:C AND SIRANO=1", {{"C", customer}})
                .toInt(),
            1);
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(basketQuantity(), 4);
        // The line stores the unit price: four pieces leave FIYAT at 118, not 472.
        QCOMPARE(s->scalar("SELECT FIYAT FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}}).toDouble(),
                 118.0);
        // About a second after closing, the screen's basket button follows.
        QTRY_COMPARE_WITH_TIMEOUT(form->basketCaption(), QString("Sepetim(1)"), 3000);
    }

    void declinedIncreaseKeepsTheDialogAndCancelWritesNothing()
    {
        search(ExampleProduct::Code);
        // The first add meets an empty basket, so no question is asked and no answer is prepared
        // for it.
        whenDialogShows([](TStokIncele* d) { QTest::mouseClick(d->addButton(), Qt::LeftButton); });
        QTest::mouseClick(form->detailsButton(), Qt::LeftButton);
        QCOMPARE(basketQuantity(), 1);
        // The caption is set back by hand, so that the last check can only pass if it is refreshed
        // again after the cancelled dialog.
        form->setBasketCaption("Sepetim");

        messages->answerConfirm(false);
        bool stayedOpen = false;
        int quantityAfter = 0;
        whenDialogShows([&](TStokIncele* d) {
            d->quantityBox()->setValue(2);
            QTest::mouseClick(d->addButton(), Qt::LeftButton);
            // Read between the declined question and the cancel click, the only moment that shows
            // whether the dialog stayed open with its quantity of 2.
            stayedOpen = d->isVisible();
            quantityAfter = d->quantityBox()->value();
            QTest::mouseClick(d->cancelButton(), Qt::LeftButton);
        });
        QTest::mouseClick(form->detailsButton(), Qt::LeftButton);
        QVERIFY(stayedOpen);
        QCOMPARE(quantityAfter, 2);
        QCOMPARE(messages->lastText(), QString("Aynı ürün sepette mevcut. Miktarı arttırılsın mı?"));
        QCOMPARE(basketQuantity(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(form->basketCaption(), QString("Sepetim(1)"), 3000);
    }

    void campaignModeUsesTheCampaignPriceWithoutDiscounts()
    {
        Dataset* campaign = DM->FirsatUrunleri;
        campaign->close();
        // The campaign set is filled by the test with the example product's row, including the
        // fields the dialog and the basket line need.
        campaign->setCommandText("SELECT ID, KOD, ADI, MARKA, OZELALAN1, BIRIM, ORAN, PROGRAM_ADI, DOVIZLITL "
                                 "FROM VW_B2B_URUN WHERE ID=:ID");
        campaign->param("ID").setValue(ExampleProduct::Id);
        campaign->setDisplayFormat("DOVIZLITL", "#.00 TL");
        campaign->open();
        StokIncele = new TStokIncele(nullptr);
        // The mode is set before exec(), and cleanup() deletes the dialog created here.
        StokIncele->mode = ProductOrigin::Campaign;
        QString price, net, discount;
        whenDialogShows([&](TStokIncele* d) {
            price = d->priceLabel()->text();
            net = d->netPriceLabel()->text();
            discount = d->discountLabel()->text();
            QTest::mouseClick(d->addButton(), Qt::LeftButton);
        });
        StokIncele->exec();
        QCOMPARE(price, QString("118,00 TL"));
        QCOMPARE(net, price);
        QCOMPARE(discount, QString());
        QCOMPARE(basketQuantity(), 1);
        // Both discounts are added in SQL, so one value shows that neither was applied to the
        // campaign price.
        QCOMPARE(s->scalar("SELECT ISKONTO1 + ISKONTO2 FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}})
                     .toDouble(),
                 0.0);
    }

    void basketPanelChangesAndDeletesLines()
    {
        QVERIFY(!form->basketPanel()->isVisible());
        search(ExampleProduct::Code);
        whenDialogShows([](TStokIncele* d) {
            d->quantityBox()->setValue(3);
            QTest::mouseClick(d->addButton(), Qt::LeftButton);
        });
        QTest::mouseClick(form->detailsButton(), Qt::LeftButton);
        QTest::mouseClick(form->basketButton(), Qt::LeftButton);
        BasketPanel* panel = form->basketPanel();
        QVERIFY(panel->isVisible());
        QCOMPARE(panel->windowTitle(), QString("Sepetim"));
        QCOMPARE(panel->grid()->rowCount(), 1);
        // Three pieces at 118,00 make 354,00.
        QCOMPARE(panel->grid()->summaryText("TUTAR"), QString("354,00 TL"));

        // A cancelled prompt answers its "1".
        const QList<QAction*> menu = panel->lineMenu()->actions();
        QCOMPARE(menu.size(), 2);
        QCOMPARE(menu[0]->text(), QString("Sil"));
        QCOMPARE(menu[1]->text(), QString("Miktar Değiştir"));
        // The cancelled prompt still gives "1", so the quantity goes from 3 to 1 and the total
        // falls to 118,00 TL.
        messages->answerInputCancelled();
        menu[1]->trigger();
        QCOMPARE(basketQuantity(), 1);
        QCOMPARE(messages->lastText(), QString("Sepet Güncellendi."));
        QCOMPARE(panel->grid()->summaryText("TUTAR"), QString("118,00 TL"));

        messages->answerConfirm(true);
        menu[0]->trigger();
        // The question is the last message recorded, so deleting a line shows no further message
        // after the answer.
        QCOMPARE(messages->shown.last().text,
                 QString("Bu ürünü sepetinizden silmek istediğinizden emin misiniz?"));
        QCOMPARE(messages->shown.last().icon, MessageService::Icon::Warning);
        QCOMPARE(panel->grid()->rowCount(), 0);

        // Showing the screen again hides the panel.
        form->hide();
        form->show();
        QVERIFY(!panel->isVisible());
    }
};

// Creates the application and runs the private slots: initTestCase() once, then init() and
// cleanup() around each test and each data row. The class is declared in a source file, so its moc
// output has to be included below.
QTEST_MAIN(TestSearchForm)
#include "tst_searchform.moc"
