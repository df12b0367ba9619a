// The campaign screen, the product history and the product image viewer on a stand-in, driven
// through their grids and menus on the offscreen platform, with the dialogs opened the way the
// main window opens them.
#include "basket.h"
#include "basketform.h"
#include "datagrid.h"
#include "exampleproduct.h"
#include "firsatform.h"
#include "gorsel.h"
#include "gridcells.h"
#include "gridview.h"
#include "modaldialogs.h"
#include "ordersubmission.h"
#include "picturecontrol.h"
#include "scriptedmessageservice.h"
#include "searchform.h"
#include "shellservices.h"
#include "standinsession.h"
#include "stokanaliz.h"
#include "stokincele.h"
#include "uppercaseedit.h"

#include <QBuffer>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

namespace {

// Products of the fixture beside the generated ones. X and Y are priced in TL (list price 100
// plus 18 % VAT), Z in euro; X and Z carry campaign prices.
constexpr int X = ExampleProduct::Id;
constexpr int Y = 990002;
constexpr int Z = 990003;
const QString ZCode = QStringLiteral("TST-EUR");
constexpr int OtherDealer = 202;
// The 3 to 1 shape matters: the viewer test divides the fitted width by the fitted height and
// expects about 300 / 100 = 3. Change the two sizes only together with that check.
constexpr int PictureWidth = 300, PictureHeight = 100;

// The main window's side of the shared product dialogs: the mode, then the modal dialog.
class DialogShell : public ShellServices
{
public:
    // The object installs itself for its lifetime and its destructor sets the installed services
    // back to null, so two must not overlap. Were a second one built before the first is gone, the
    // first one's destructor would remove the second's registration.
    DialogShell() { ShellServices::install(this); }
    ~DialogShell() override { ShellServices::install(nullptr); }
    void openProductHistory(ProductOrigin origin) override
    {
        // The mode has to be set before exec, because exec returns only once the dialog is closed.
        // That blocking is also why the tests register their dialog callbacks before they call
        // anything that opens a dialog.
        StokAnaliz->mode = origin;
        StokAnaliz->exec();
    }
    void openProductImage(ProductOrigin origin) override
    {
        Gorsel->mode = origin;
        Gorsel->exec();
    }
};

// What an opening of the history dialog showed.
struct History
{
    // Stays false when the dialog never opened, which tells an empty history from a dialog that
    // did not appear.
    bool shown = false;
    ProductOrigin mode = ProductOrigin::Search;
    int productId = 0;
    QString caption;
    QStringList invoices;
    QString total;
};

// What an opening of the image viewer showed.
struct Viewer
{
    bool shown = false;
    ProductOrigin mode = ProductOrigin::Search;
    QSize picture;
    QString caption;
};

// Arms a callback that copies the dialog's contents into seen and then presses its close button.
// Call it before the step that opens the dialog, and keep seen alive until that step returns,
// since the callback holds a reference to it.
void recordHistory(History& seen)
{
    onDialog<TStokAnaliz>([&seen](TStokAnaliz* d) {
        seen.shown = true;
        seen.mode = d->mode;
        // Read from the query's parameter and not from a grid row, so the product is known even
        // when the history is empty, as it is for Z.
        seen.productId = DM->StokAnaliz->param("KARTID").asInteger();
        seen.caption = d->productBox()->title();
        for (int row = 0; row < d->grid()->rowCount(); ++row)
            seen.invoices << d->grid()->cellText(row, "FISNO");
        // Sorted so that the comparisons depend on which invoices are listed and not on the order
        // of the grid's rows.
        seen.invoices.sort();
        seen.total = d->grid()->summaryText("MIKTAR");
        QTest::mouseClick(d->closeButton(), Qt::LeftButton);
    });
}

// Records the size of the loaded picture, not of the area it is drawn in, so the result can be
// compared with PictureWidth and PictureHeight whatever the size of the window. The caption is
// empty when a picture is displayed.
void recordViewer(Viewer& seen)
{
    onDialog<TGorsel>([&seen](TGorsel* d) {
        seen.shown = true;
        seen.mode = d->mode;
        seen.picture = d->picture()->picture().size();
        seen.caption = d->pictureCaption();
    });
}

// A right click on the row's cell, as the dealer opens the grid menu, then the menu entry.
void chooseFromRowMenu(DataGrid* grid, int row, const QString& entry)
{
    // A failed QVERIFY marks the test as failed but returns only from this helper. The calling
    // test goes on, so it still has to check what its dialog callback recorded.
    QVERIFY(row >= 0);
    GridView* view = grid->view();
    // The event takes its position in viewport coordinates and, separately, in global ones. Any
    // cell of the row would do, and the first column's is used.
    const QPoint at = cellCentre(grid, row, grid->columns().first().keyName());
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
    QApplication::sendEvent(view->viewport(), &click);
    // sendEvent delivers the event before it returns, so the menu can be checked here without
    // waiting.
    QMenu* menu = grid->cellContextMenu();
    QVERIFY(menu->isVisible());
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->text() == entry)
            chosen = action;
    QVERIFY2(chosen, qPrintable(entry));
    QVERIFY(chosen->isEnabled());
    // The menu is closed first, as it would be after a real click, because trigger runs the
    // entry's action at once. For the product dialogs that means a modal loop, and trigger returns
    // only after the dialog has closed.
    menu->hide();
    chosen->trigger();
}

// Encodes a plain 300 x 100 image as PNG in memory, so the test needs no picture file on disk.
// These bytes become the ICERIK of the DOSYA row for X.
QByteArray pictureBytes()
{
    QImage image(PictureWidth, PictureHeight, QImage::Format_RGB32);
    image.fill(QColor(30, 90, 160));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase once, then init and
// cleanup around each test. The order counts here, because the tests share one database and the
// last one fills it with products that are not removed.
class TestCampaign : public QObject
{
    Q_OBJECT
private:
    // One session serves the whole run, so rows written by a test are still there for the next one
    // unless they are deleted. init empties just the dealer's basket.
    std::unique_ptr<StandInSession> s;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<DialogShell> shell;
    // Owned by this class through a plain pointer: showCampaignScreen replaces it and cleanup
    // deletes it and sets it to null, so that the next delete is harmless.
    TFirsatForm* form = nullptr;
    int customer = 0;

    void exec(const QString& sql, const QVariantMap& values = {}) { s->exec(sql, values); }
    QVariant scalar(const QString& sql, const QVariantMap& values = {}) { return s->scalar(sql, values); }

    // Adds a default campaign price without VAT, so the screen shows it with 18 % added: 80 with
    // currency 1 becomes 94,40 TL. Currency 1 is TL, 2 the dollar and 3 the euro. DEFFIYAT=1,
    // KDVDAHIL=0 and the price name are also what the first test filters on when it counts the
    // expected products.
    void addCampaignPrice(int product, double price, int currency)
    {
        exec(
            "INSERT INTO STK_FIYAT (STOKID, TIP, ADIID, DEFFIYAT, KDVDAHIL, FIYAT, DOVIZID) VALUES (:S, 'K', "
            "(SELECT ID FROM GRUP WHERE TIP=11 AND IZAH='KAMPANYA FİYATI'), 1, 0, :P, :D)",
            {{"S", product}, {"P", price}, {"D", currency}});
    }
    // Books one movement line, with its invoice header when invoice is above 0. With 0 no header
    // is written, number and date are ignored and the line's FATFISID is NULL. TUTAR is quantity
    // times price before any discount, such as 2 x 95 = 190. ownDiscount is a percentage, and
    // vatIncluded says whether price already contains the 18 %.
    void addInvoiceLine(int invoice, const QString& number, const QString& date, int dealer, int product,
                        double quantity, double price, int vatIncluded, double ownDiscount)
    {
        if (invoice > 0)
            exec("INSERT INTO FATURA (ID, TIP, FISNO, FISTAR, CARIID) VALUES (:I, 20, :N, :T, :C)",
                 {{"I", invoice}, {"N", number}, {"T", date}, {"C", dealer}});
        exec("INSERT INTO STK_FIS_HAR (FATFISID, BOLUMID, FISTIP, KARTTIPI, KARTID, CARIID, MIKTAR, FIYAT, "
             "TUTAR, "
             "KDVDAHIL, KDVORANI, ISKONTO1) VALUES (:I, 12700, 20, 'S', :S, :C, :M, :F, :T, :K, 18, :D)",
             {{"I", invoice > 0 ? QVariant(invoice) : QVariant()},
              {"S", product},
              {"C", dealer},
              {"M", quantity},
              {"F", price},
              {"T", quantity * price},
              {"K", vatIncluded},
              {"D", ownDiscount}});
    }
    // Builds a new screen each time, so that its list reflects rows added since the last one was
    // opened. Returns null when the window does not get exposed in time, which callers turn into a
    // failure with QVERIFY.
    TFirsatForm* showCampaignScreen()
    {
        delete form;
        form = new TFirsatForm(nullptr);
        // The global pointer has to follow the new screen, since the one it pointed to has just
        // been deleted.
        FirsatForm = form;
        form->resize(1280, 700);
        form->show();
        if (!QTest::qWaitForWindowExposed(form))
            return nullptr;
        return form;
    }

private slots:
    void initTestCase()
    {
        // Set before any widget is made. The expected texts rely on Turkish formatting, with a
        // decimal comma as in "94,40 TL" and dates such as "05.03.2017".
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        s = std::make_unique<StandInSession>();
        customer = s->dealer().id;
        const int group = scalar("SELECT OZELGRUP5 FROM CARI WHERE ID=:C", {{"C", customer}}).toInt();
        const auto add = ExampleProduct::namedExec(*s);
        ExampleProduct::add(add, group);
        ExampleProduct::add(add, group, Y, "TST-119", "DENEME YAĞ FİLTRESİ");
        ExampleProduct::add(add, group, Z, ZCode, "DENEME DEBRİYAJ SETİ");

        // X: 80 TL without VAT; Z: 9 euro without VAT, its sales price in euro too. The last rates
        // of the dollar and the euro are entered on the same day.
        addCampaignPrice(X, 80, 1);
        // Overwrites the sales price that ExampleProduct::add gave Z, so both of its prices are in
        // currency 3.
        exec("UPDATE STK_FIYAT SET FIYAT=10, DOVIZID=3 WHERE STOKID=:S AND TIP='S'", {{"S", Z}});
        addCampaignPrice(Z, 9, 3);
        exec("INSERT INTO KURGIRIS (DOVIZID, TARIH, KURVALUE) VALUES (2, '2030-01-02 00:00:00', 40), "
             "(3, '2030-01-02 00:00:00', 50)");

        // X has a picture.
        exec("INSERT INTO DOSYA (ID, ADI, ICERIK) VALUES (990001, 'TST-118.png', :B)",
             {{"B", pictureBytes()}});
        // Ties the picture to the product: RECORDID is the product and DOSYAID the DOSYA row added
        // just above. Z gets no such row, which is why its RESIMDURUM reads "RESİM YOK".
        exec("INSERT INTO USER_PROGRAM (RECORDID, PARAMETRE, PROGRAM_ADI, DOSYAID) "
             "VALUES (:S, 1, 'TST-118.png', 990001)",
             {{"S", X}});

        // The discount matrix of the dealer's group for the products' discount group.
        exec("INSERT INTO ISKMATRIS_GRUP (CARIGRUPID, STOKGRUPID, ISKONTO1, ISKONTO2, ISKONTO3, ISKONTO4, "
             "ISKONTO5) VALUES ((SELECT OZELGRUP1 FROM CARI WHERE ID=:C), :G, 10, 5, 0, 0, 0)",
             {{"C", customer}, {"G", ExampleProduct::DiscountGroup}});
        // X: two invoices of the dealer (one booked without VAT, one with VAT and its own
        // discount), one of another dealer and an open order of the dealer. Y: a movement line
        // without invoice.
        addInvoiceLine(990101, "SF2017990101", "2017-03-05 00:00:00", customer, X, 3, 100, 0, 0);
        // The price contains VAT and the line has its own 20 %, so the net amount is 190 x 0.8 =
        // 152 with neither the matrix rates nor VAT applied on top.
        addInvoiceLine(990102, "SF2017990102", "2017-04-10 00:00:00", customer, X, 2, 95, 1, 20);
        // The odd quantity makes a leak visible: with these 7 the history's total would be 12 and
        // not 5.
        addInvoiceLine(990103, "SF2017990103", "2017-04-11 00:00:00", OtherDealer, X, 7, 100, 0, 0);
        // FATURAID and IRSALIYEID of -1 leave the order without an invoice or a delivery note. Its
        // 4 pieces must not show up in the history's total.
        exec("INSERT INTO SIPARIS (ID, TIP, FISNO, FISTAR, CARIID, FATURAID, IRSALIYEID) "
             "VALUES (990201, 20, 'B2B-OPEN', '2017-05-01 00:00:00', :C, -1, -1)",
             {{"C", customer}});
        exec("INSERT INTO SIP_HAR (FISID, FISTIP, SIRANO, KARTTIPI, KARTID, MIKTAR, FIYAT, TUTAR) "
             "VALUES (990201, 20, 1, 'S', :S, 4, 100, 400)",
             {{"S", X}});
        addInvoiceLine(0, QString(), QString(), customer, Y, 2.5, 10, 1, 0);

        // Both dialogs are made once and reused by every test, so their state carries over from
        // one opening to the next. The viewer test depends on that for the fit mode, and the
        // history test reads the grid after the dialog has closed.
        StokAnaliz = new TStokAnaliz(nullptr);
        Gorsel = new TGorsel(nullptr);
    }

    void cleanupTestCase()
    {
        delete StokAnaliz;
        delete Gorsel;
        StokAnaliz = nullptr;
        Gorsel = nullptr;
    }

    // Runs before each test. The message service and the shell are replaced here, and cleanup must
    // have released the earlier shell first, because the assignment builds the new one before it
    // destroys the old one.
    void init()
    {
        messages = std::make_unique<ScriptedMessageService>();
        shell = std::make_unique<DialogShell>();
        exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
        QVERIFY(showCampaignScreen());
    }

    void cleanup()
    {
        delete form;
        form = nullptr;
        // This dialog is not created by the fixture, so the pointer may still be null, which
        // delete accepts. It is reset to null so that no later test meets a deleted dialog.
        delete StokIncele;
        StokIncele = nullptr;
        shell.reset();
        messages.reset();
    }

    void campaignListPricesEveryCampaignProductOnceInTl()
    {
        DataGrid* grid = form->grid();
        // Every product with a default campaign price, each once, although two currencies were
        // rated on the same last day.
        const int products = scalar("SELECT COUNT(DISTINCT STOKID) FROM STK_FIYAT WHERE DEFFIYAT=1 AND "
                                    "KDVDAHIL=0 AND ADIID=(SELECT ID FROM GRUP WHERE IZAH='KAMPANYA FİYATI')")
                                 .toInt();
        // More than the two fixture products X and Z must be priced, so that the row count is
        // compared with generated products in the list as well.
        QVERIFY(products > 2);
        QCOMPARE(grid->rowCount(), products);
        QCOMPARE(grid->summaryText("ID"), QString::number(products));
        // Several products must be priced in a foreign currency. They are the ones that would
        // appear twice if the list were joined to both rates of the last day.
        QVERIFY(scalar("SELECT COUNT(*) FROM STK_FIYAT WHERE TIP='K' AND DOVIZID<>1").toInt() > 1);

        const int x = gridRow(grid, "KOD", ExampleProduct::Code);
        const int z = gridRow(grid, "KOD", ZCode);
        QCOMPARE(grid->cellText(x, "DOVIZLITL"), QString("94,40 TL"));  // 80 plus 18 % VAT
        QCOMPARE(grid->cellText(z, "DOVIZLITL"), QString("531,00 TL")); // 9 euro at 50, plus VAT
        Dataset* list = DM->FirsatUrunleri;
        // The current row is set by its dataset index, which need not equal the grid's row number,
        // so datasetRow translates it. The fields below are then read from that record.
        list->setCurrentRow(grid->datasetRow(z));
        // FIYATI stays in the product's own currency but includes VAT: 9 x 1.18 = 10.62 euro. The
        // TL column is that times the rate, 10.62 x 50 = 531.
        QCOMPARE(list->field("FIYATI").asFloat(), 9 * 1.18);
        QCOMPARE(list->field("SEMBOL").asString(), QString("EUR"));
        QCOMPARE(grid->cellText(x, "RESIMDURUM"), QString("RESİM VAR"));
        QCOMPARE(grid->cellText(z, "RESIMDURUM"), QString("RESİM YOK"));
        QCOMPARE(grid->cellText(z, "MIKTAR"), QString("VAR"));

        // Collected in the grid's column order, so the comparisons below check the order of the
        // columns as well as which of them are visible.
        QStringList shown, captions;
        for (const GridColumn& column : grid->columns())
            if (grid->isColumnVisible(column.keyName())) {
                shown << column.keyName();
                captions << column.captionText();
            }
        QCOMPARE(shown, (QStringList{"KOD", "ADI", "OZELALAN1", "DOVIZLITL", "MIKTAR", "MARKA", "BIRIM",
                                     "RESIMDURUM", "SEPETE_EKLE"}));
        QCOMPARE(captions, (QStringList{"Ürün Kodu", "Ürün Adı", "Oem No", "Liste Fiyatı (KDV Dahil)",
                                        "Stok Durumu", "Marka", "Birim", "Resim", "Sepete Ekle"}));

        // Every row says "VAR" and is painted FFFACD in every cell; a "YOK" row would be E9967A.
        for (const QString& key : {QString("KOD"), QString("DOVIZLITL")}) {
            const std::optional<CellStyle> style = grid->view()->cellStyle(z, grid->columnIndex(key));
            QVERIFY(style);
            QCOMPARE(style->background, QColor(0xFF, 0xFA, 0xCD));
            QCOMPARE(style->text, QColor(Qt::black));
        }
    }

    // Follows one product from the grid through the dialog and the basket into a sent order. The
    // price is held with VAT in the basket (94.4) and without VAT in the order line (80).
    void campaignProductGoesIntoBasketAndOrderAtCampaignPrice()
    {
        DataGrid* grid = form->grid();
        const int x = gridRow(grid, "KOD", ExampleProduct::Code);
        QMap<QString, QString> labels;
        ProductOrigin mode = ProductOrigin::Search;
        // The labels are copied while the dialog is open, and the click on the add button is what
        // writes the basket line checked further down.
        onDialog<TStokIncele>([&labels, &mode](TStokIncele* d) {
            mode = d->mode;
            labels["price"] = d->priceLabel()->text();
            labels["net"] = d->netPriceLabel()->text();
            labels["discount"] = d->discountLabel()->text();
            labels["picture"] = d->pictureCaption();
            d->quantityBox()->setValue(3);
            QTest::mouseClick(d->addButton(), Qt::LeftButton);
        });
        doubleClickCell(grid, x, "ADI");
        QCOMPARE(mode, ProductOrigin::Campaign);
        QCOMPARE(labels["price"], QString("94,40 TL"));
        // The net price equals the price because the dealer's matrix rates of 10 and 5 do not
        // apply to campaign prices. With them it would be 94.40 x 0.9 x 0.95, about 80,71.
        QCOMPARE(labels["net"], QString("94,40 TL"));
        QCOMPARE(labels["discount"], QString());
        QCOMPARE(labels["picture"], QString()); // the product's picture is shown

        const QVariantMap line{{"C", customer}, {"S", X}};
        QCOMPARE(scalar("SELECT FIYAT FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S", line).toDouble(), 94.4);
        QCOMPARE(scalar("SELECT TUTAR FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S", line).toDouble(),
                 3 * 94.4);
        QCOMPARE(
            scalar("SELECT KAMPANYAFIYAT FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S", line).toDouble(),
            94.4);
        QCOMPARE(scalar("SELECT ISKONTO1 + ISKONTO2 FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S", line)
                     .toDouble(),
                 0.0);

        // The row's button opens the dialog as well, for the row it is in.
        const int z = gridRow(grid, "KOD", ZCode);
        QString code;
        // This callback only reads the code and adds nothing, so the basket still holds just the
        // line for X when the order is sent.
        onDialog<TStokIncele>([&code](TStokIncele* d) { code = d->codeLabel()->text(); });
        QTest::mouseClick(grid->view()->viewport(), Qt::LeftButton, {}, cellCentre(grid, z, "SEPETE_EKLE"));
        QCOMPARE(code, ZCode);

        // The order line carries the campaign price without VAT, not the list price of 100.
        Basket::reopen(*DM);
        // Any delivery type will do for this test, so the lowest id is taken and no number is
        // fixed here.
        const int deliveryType = scalar("SELECT MIN(ID) FROM GRUP WHERE TIP=1201").toInt();
        OrderSubmission submission(*DM, *messages);
        QCOMPARE(submission.submit(deliveryType, QString()), OrderSubmission::Outcome::Sent);
        const QVariantMap order{{"H", submission.headerId()}, {"S", X}};
        QCOMPARE(scalar("SELECT MIKTAR FROM SIP_HAR WHERE FISID=:H AND KARTID=:S", order).toDouble(), 3.0);
        // Compared within a tolerance, because taking the VAT out of 94.4 (94.4 / 1.18 = 80) can
        // leave a rounding remainder. The line total, 3 x 80 = 240, gets a wider one.
        QVERIFY(qAbs(scalar("SELECT FIYAT FROM SIP_HAR WHERE FISID=:H AND KARTID=:S", order).toDouble() -
                     80) < 1e-6);
        QVERIFY(qAbs(scalar("SELECT TUTAR FROM SIP_HAR WHERE FISID=:H AND KARTID=:S", order).toDouble() -
                     240) < 1e-4);
    }

    // Opens the history once from the campaign grid, then checks both what was recorded while it
    // was open and what the closed dialog's grid still holds.
    void historyListsTheDealersInvoicedLinesWithTheirFigures()
    {
        History seen;
        recordHistory(seen);
        chooseFromRowMenu(form->grid(), gridRow(form->grid(), "KOD", ExampleProduct::Code), "Stok Analizi");
        QVERIFY(seen.shown);
        QCOMPARE(seen.mode, ProductOrigin::Campaign);
        QCOMPARE(seen.productId, X);
        QCOMPARE(DM->StokAnaliz->param("CARIID").asInteger(), customer);
        // Not the other dealer's invoice, not the open order.
        QCOMPARE(seen.invoices, (QStringList{"SF2017990101", "SF2017990102"}));
        QCOMPARE(seen.caption, ExampleProduct::Name);
        // The sum of the dealer's two invoiced lines, 3 + 2.
        QCOMPARE(seen.total, QString("5 Adet"));

        TStokAnaliz* d = StokAnaliz;
        DataGrid* grid = d->grid();
        QCOMPARE(d->windowTitle(), QString("Ürünle İlgili Geçmiş Hareketlerim"));
        QCOMPARE(d->noteLabel()->text(), QString("Bu analiz sadece satın alma işlemi tamamlanmış olan "
                                                 "faturalanmış ürün geçmişinizi görüntüler."));
        const int a = gridRow(grid, "FISNO", "SF2017990101");
        const int b = gridRow(grid, "FISNO", "SF2017990102");
        QCOMPARE(grid->cellText(a, "FISTAR"), QString("05.03.2017"));
        QCOMPARE(grid->cellText(a, "MIKTAR"), QString("3 Adet"));
        QCOMPARE(grid->cellText(a, "FIYAT"), QString("100,00"));
        // Booked without VAT: the matrix rates (10 and 5) of the dealer's and the product's group,
        // then VAT: 300 x 0.9 x 0.95 x 1.18.
        QCOMPARE(grid->cellText(a, "NETTUTAR"), QString("302,67"));
        // The matrix rates are displayed in the discount columns although the line itself was
        // booked with a rate of 0.
        QCOMPARE(grid->cellText(a, "ISKONTO1"), QString("10"));
        QCOMPARE(grid->cellText(a, "ISKONTO2"), QString("5"));
        // Booked with VAT: its own rate of 20 % on 190.
        QCOMPARE(grid->cellText(b, "NETTUTAR"), QString("152,00"));
        // FIYAT is the price as booked, so it includes VAT here and excludes it in the other row.
        // Only the net amounts are comparable.
        QCOMPARE(grid->cellText(b, "FIYAT"), QString("95,00"));

        QStringList captions;
        for (const GridColumn& column : grid->columns())
            if (grid->isColumnVisible(column.keyName()))
                captions << column.captionText();
        QCOMPARE(captions, (QStringList{"Fatura No", "Fatura Tarihi", "Stok Kodu", "Stok Adı", "Miktar",
                                        "Fiyat", "İsk.1", "İsk.2", "Net Tutar"}));
        // The rates 3 to 5 are not just hidden: the column chooser must not offer them either.
        for (const char* hidden : {"ISKONTO3", "ISKONTO4", "ISKONTO5"})
            QVERIFY(!grid->columns().at(grid->columnIndex(hidden)).isInChooser());
    }

    void historyOfOtherProducts()
    {
        // A movement line without invoice: empty invoice cells, a fractional quantity.
        Dataset* search = DM->TESTARA;
        auto* searchForm = new TSearchForm(nullptr);
        SearchForm = searchForm;
        searchForm->searchBox()->setText("TST-119");
        searchForm->wordSearch();
        // Exactly one hit, so the search's current record, whose history is opened below, can only
        // be Y.
        QCOMPARE(search->recordCount(), 1);
        History seen;
        onDialog<TStokAnaliz>([&seen](TStokAnaliz* d) {
            seen.caption = d->productBox()->title();
            seen.invoices << d->grid()->cellText(0, "FISNO") << d->grid()->cellText(0, "FISTAR")
                          << d->grid()->cellText(0, "MIKTAR");
        });
        searchForm->showProductHistory();
        QCOMPARE(seen.caption, QString("DENEME YAĞ FİLTRESİ"));
        QCOMPARE(seen.invoices, (QStringList{"", "", "2,5 Adet"}));

        // Never bought: an empty list under an empty caption.
        searchForm->searchBox()->setText(ZCode);
        searchForm->wordSearch();
        History none;
        // Here the opening itself is part of the result: the dialog must appear for a product
        // without any movement, and the product id comes from the query parameter.
        recordHistory(none);
        searchForm->showProductHistory();
        QVERIFY(none.shown);
        QCOMPARE(none.productId, Z);
        QCOMPARE(none.caption, QString());
        QVERIFY(none.invoices.isEmpty());
        delete searchForm;
    }

    void dialogsOpenFromEveryMenuForTheCurrentRow()
    {
        // Campaign screen: whichever row the right click is on.
        DataGrid* grid = form->grid();
        Viewer campaignPicture;
        recordViewer(campaignPicture);
        chooseFromRowMenu(grid, gridRow(grid, "KOD", ExampleProduct::Code), "Ürün Görseli");
        QCOMPARE(campaignPicture.mode, ProductOrigin::Campaign);
        QCOMPARE(campaignPicture.picture, QSize(PictureWidth, PictureHeight));
        QCOMPARE(campaignPicture.caption, QString());
        History campaignHistory;
        recordHistory(campaignHistory);
        // Aimed at a different row than the click before, so the check on Z fails if the menu
        // still acts on the earlier row.
        chooseFromRowMenu(grid, gridRow(grid, "KOD", ZCode), "Stok Analizi");
        QCOMPARE(campaignHistory.productId, Z);

        // Search screen.
        auto* searchForm = new TSearchForm(nullptr);
        SearchForm = searchForm;
        searchForm->resize(1280, 800);
        searchForm->show();
        QVERIFY(QTest::qWaitForWindowExposed(searchForm));
        searchForm->searchBox()->setText("DENEME");
        searchForm->wordSearch();
        DataGrid* results = searchForm->grid();
        QVERIFY(results->rowCount() >= 3);
        Viewer searchPicture;
        recordViewer(searchPicture);
        chooseFromRowMenu(results, gridRow(results, "KOD", ExampleProduct::Code), "Ürün Görseli");
        QCOMPARE(searchPicture.mode, ProductOrigin::Search);
        QCOMPARE(searchPicture.picture, QSize(PictureWidth, PictureHeight));
        History searchHistory;
        recordHistory(searchHistory);
        chooseFromRowMenu(results, gridRow(results, "KOD", ExampleProduct::Code), "Stok Analizi");
        QCOMPARE(searchHistory.mode, ProductOrigin::Search);
        QCOMPARE(searchHistory.productId, X);
        QCOMPARE(searchHistory.invoices.size(), 2);
        delete searchForm;

        // Basket screen: the line's product, not the line id.
        exec("INSERT INTO KRT_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
             "VALUES (:C, :S, 1, 118, 118, 1, 0)",
             {{"C", customer}, {"S", Y}});
        // The line for X goes in after the one for Y, so the basket has two products to tell apart
        // and the click has to select the right one. The price of 118 is the list price of 100
        // plus 18 % VAT.
        exec("INSERT INTO KRT_BASKET (CARIID, STOKID, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
             "VALUES (:C, :S, 1, 118, 118, 1, 0)",
             {{"C", customer}, {"S", X}});
        TBasketForm basketForm;
        basketForm.resize(1024, 605);
        basketForm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&basketForm));
        // The lines were written straight into the table, so the basket has to be read again
        // before its grid is used.
        Basket::reopen(*DM);
        History basketHistory;
        recordHistory(basketHistory);
        chooseFromRowMenu(basketForm.grid(), gridRow(basketForm.grid(), "KODU", ExampleProduct::Code),
                          "Stok Analizi");
        QCOMPARE(basketHistory.mode, ProductOrigin::Basket);
        QCOMPARE(basketHistory.productId, X);
        QCOMPARE(basketHistory.caption, ExampleProduct::Name);
        // Confirms that the line's own id differs from the product's. Otherwise the check on
        // productId above would also pass if the line id had been handed over.
        QVERIFY(DM->BasketGet->field("ID").asInteger() != X);
    }

    void viewerFitsStretchesAndOpensOnlyOnAPicture()
    {
        DataGrid* grid = form->grid();
        DM->FirsatUrunleri->setCurrentRow(grid->datasetRow(gridRow(grid, "KOD", ExampleProduct::Code)));
        TGorsel* viewer = Gorsel;
        // Starts at Zoom, which none of the checks expects, so they fail if the callback never
        // ran.
        PictureControl::FitMode opened = PictureControl::FitMode::Zoom, afterClick = opened;
        QSize fitted;
        onDialog<TGorsel>([&](TGorsel* d) {
            opened = d->picture()->fitMode();
            fitted = d->picture()->pictureRect().size();
            // The double click goes to the widget inside the scroll area, which is the one that
            // receives the mouse over the picture.
            QTest::mouseDClick(d->picture()->findChild<QScrollArea*>()->widget(), Qt::LeftButton);
            afterClick = d->picture()->fitMode();
        });
        shell->openProductImage(ProductOrigin::Campaign);
        QCOMPARE(viewer->windowTitle(), QString("Ürüne Ait Görsel"));
        QCOMPARE(viewer->hintStrip()->text(), QString("Görseli Büyütmek İçin Üzerinde Çift Tıklayınız."));
        QCOMPARE(opened, PictureControl::FitMode::Fit);
        // The fitted area must keep the picture's 3 to 1 shape. The tolerance covers rounding to
        // whole pixels.
        QVERIFY(qAbs(double(fitted.width()) / fitted.height() - 3.0) < 0.05);
        QCOMPARE(afterClick, PictureControl::FitMode::Stretch);

        // The choice stays for the next opening; the next double click goes back to fitting.
        onDialog<TGorsel>([&](TGorsel* d) {
            opened = d->picture()->fitMode();
            QTest::mouseDClick(d->picture()->findChild<QScrollArea*>()->widget(), Qt::LeftButton);
            afterClick = d->picture()->fitMode();
        });
        shell->openProductImage(ProductOrigin::Campaign);
        QCOMPARE(opened, PictureControl::FitMode::Stretch);
        QCOMPARE(afterClick, PictureControl::FitMode::Fit);

        // Without a picture record, and with a record whose picture the preview cannot find, no
        // viewer opens and nothing is said.
        DM->FirsatUrunleri->setCurrentRow(grid->datasetRow(gridRow(grid, "KOD", ZCode)));
        // The first pass runs with no USER_PROGRAM row for Z, the second with a row whose DOSYAID
        // of -1 leads to no file.
        for (bool record : {false, true}) {
            if (record)
                exec("INSERT INTO USER_PROGRAM (RECORDID, PARAMETRE, PROGRAM_ADI, DOSYAID) "
                     "VALUES (:S, 1, 'TST-EUR.jpg', -1)",
                     {{"S", Z}});
            bool shown = false;
            // If a viewer did open, this would run inside its modal loop, note it and close it, so
            // that the test cannot hang in exec.
            QTimer::singleShot(0, [&shown] {
                if (auto* d = qobject_cast<TGorsel*>(QApplication::activeModalWidget())) {
                    shown = true;
                    d->reject();
                }
            });
            shell->openProductImage(ProductOrigin::Campaign);
            // With no viewer the timer is still pending here. It has to run now, while the local
            // variable it refers to still exists.
            QCoreApplication::processEvents();
            QVERIFY2(!shown, record ? "record without picture" : "no record");
        }
        // The session outlives this test, so the added row is removed to leave Z without a picture
        // record again.
        exec("DELETE FROM USER_PROGRAM WHERE RECORDID=:S", {{"S", Z}});
        QVERIFY(messages->shown.isEmpty());
    }

    // Has to stay the last test: its 520 products remain in the database, and the first test's
    // comparison of rows with priced products would no longer hold beyond 500.
    void atMostFiveHundredCampaignProducts()
    {
        // Adds the ids 980001 to 980520, 20 more than the list may show even before the other
        // campaign products are counted.
        exec("WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 520) "
             "INSERT INTO STOK (ID, KOD, ADI, KDVID) SELECT 980000 + I, 'KMP-' || I, 'KAMPANYA ' || I, 1 "
             "FROM N");
        // The id range picks out just the products added above and leaves Y and Z, at 990002 and
        // 990003, untouched.
        exec("INSERT INTO STK_FIYAT (STOKID, TIP, ADIID, DEFFIYAT, KDVDAHIL, FIYAT, DOVIZID) "
             "SELECT ID, 'K', (SELECT ID FROM GRUP WHERE TIP=11 AND IZAH='KAMPANYA FİYATI'), 1, 0, 10, 1 "
             "FROM STOK WHERE ID > 980000 AND ID < 990000");
        // init opened the screen before these products existed, so it is built again to load them.
        QVERIFY(showCampaignScreen());
        QCOMPARE(form->grid()->rowCount(), 500);
    }
};

QTEST_MAIN(TestCampaign)
#include "tst_campaign.moc"
