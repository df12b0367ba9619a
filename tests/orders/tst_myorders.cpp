// "Siparişlerim" on a stand-in: the open orders of the dealer with their lines, the notes edited in
// the grid and through "Açıklama-Not Ekle", the report of the focused order read back from the
// PDF, the .xls and the .xlsx, and putting an earlier order back into the basket.
#include "cutheadings.h"
#include "datagrid.h"
#include "datasetmodel.h"
#include "exampleproduct.h"
#include "gridindicator.h"
#include "gridview.h"
#include "hosttools.h"
#include "modaldialogs.h"
#include "myordersform.h"
#include "orderdetailform.h"
#include "recordingshellservices.h"
#include "reportfixture.h"
#include "reportpreview.h"
#include "scriptedmessageservice.h"
#include "standinsession.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

namespace {

// Product ids beside ExampleProduct::Id. OtherProduct keeps its price, while initTestCase deletes
// the price rows of WithdrawnProduct and UnpricedProduct.
constexpr int OtherProduct = 990002;
constexpr int WithdrawnProduct = 990003;
constexpr int UnpricedProduct = 990004;
// Gets no product card at all, although a line of the third order points to it. Reordering can
// therefore name it by its id alone, as "Ürün kartı bulunamadı (990099)".
constexpr int DeletedProduct = 990099;
const QString OtherName = QStringLiteral("DENEME HAVA FİLTRESİ");
const QString WithdrawnName = QStringLiteral("DENEME ESKİ POMPA");
const QString UnpricedName = QStringLiteral("DENEME FİYATSIZ KAYIŞ");

// The dealer's open orders of the fixture, in the order the ERP lists them. The second carries a
// quote in its number, which the report's filter must double.
constexpr int FirstOrder = 990101;
constexpr int QuotedOrder = 990102;
constexpr int ThirdOrder = 990103;
const QString FirstNumber = QStringLiteral("B2B-T-0001");
const QString QuotedNumber = QStringLiteral("B2B-T'0002");
const QString ThirdNumber = QStringLiteral("B2B-T-0003");
// The next three numbers belong to orders the list must leave out: one with an invoice, one with a
// dispatch note and one of another customer.
const QString InvoicedNumber = QStringLiteral("SP-FATURALI");
const QString DispatchedNumber = QStringLiteral("SP-IRSALIYELI");
const QString ForeignNumber = QStringLiteral("B2B-X-0001");

// The text the dealer sees when a line note cannot be stored, both for a note over 100 characters
// and for a line that has gone from the database meanwhile.
const QString UnderReview = QStringLiteral("Siparişiniz Şu Anda Merkezimiz Tarafından İnceleniyor. "
                                           "Lütfen Not Eklemeyi Daha Sonra Deneyiniz.");

} // namespace

class TestMyOrders : public QObject
{
    Q_OBJECT
private:
    // Shared by all tests and never reset between them, unlike the two services and the form
    // below.
    std::unique_ptr<StandInSession> s;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<RecordingShellServices> main;
    TMyOrdersForm* form = nullptr;
    int customer = 0;

    // Writes an order header. The grand total is computed here as subtotal plus VAT, and the
    // discount is stored but not subtracted, so the caller passes a subtotal already reduced by
    // it. With -1 for both invoice and dispatch the order counts as open. The time sits on
    // 1899-12-30, day zero of Delphi's date type, and the date on midnight, so each column carries
    // one half of the moment.
    void addOrder(int id, const QString& number, int customerId, double discount, double subtotal, double vat,
                  int invoice = -1, int dispatch = -1)
    {
        s->exec(
            "INSERT INTO SIPARIS (ID, TIP, FISNO, FISTAR, FISSAAT, CARIID, KALEMISKTOPLAM, ARATOPLAM, "
            "FISKDVTUTARI, GENELTOPLAM, FATURAID, IRSALIYEID) VALUES (:ID, 20, :NO, '2026-11-27 00:00:00', "
            "'1899-12-30 10:15:00', :C, :D, :A, :V, :G, :F, :I)",
            {{"ID", id},
             {"NO", number},
             {"C", customerId},
             {"D", discount},
             {"A", subtotal},
             {"V", vat},
             {"G", subtotal + vat},
             {"F", invoice},
             {"I", dispatch}});
    }
    // Writes an order line whose amount is quantity times price, for instance 2 x 100 = 200.
    // Nothing updates the header from here: its totals are whatever addOrder was given. The ID is
    // left to the database, so tests find a line by order and product.
    void addLine(int order, int line, int product, double quantity, double price)
    {
        s->exec("INSERT INTO SIP_HAR (FISID, SIRANO, KARTID, MIKTAR, FIYAT, TUTAR, KDVORANI) "
                "VALUES (:F, :N, :P, :M, :FI, :T, 18)",
                {{"F", order},
                 {"N", line},
                 {"P", product},
                 {"M", quantity},
                 {"FI", price},
                 {"T", quantity * price}});
    }
    // Reads the table itself and not the form's datasets, so a test can tell a value that was
    // written from one that is merely displayed.
    QVariant stored(const QString& sql, const QVariantMap& parameters = {})
    {
        return s->scalar(sql, parameters);
    }
    // Finds the order by the text shown in the grid and makes its row current, as a dealer's click
    // would; the line grid and the commands then work on that order. An unknown number fails the
    // test, but QFAIL leaves just this helper and the caller runs on.
    void focusOrder(const QString& number)
    {
        DataGrid* grid = form->grid();
        for (int row = 0; row < grid->rowCount(); ++row)
            if (grid->cellText(row, "FISNO") == number)
                return grid->view()->setCurrentIndex(grid->model()->index(row, 0));
        QFAIL(qPrintable("no order " + number));
    }
    // Taken from the dataset's current record, not from the grid, so that comparing the two shows
    // whether they still agree.
    QString focusedNumber() { return DM->GetSiparis->field("FISNO").asString(); }
    // The state each report command has to leave behind. The commands narrow the order dataset to
    // the focused order while the report runs, so afterwards the filter must be off, the three
    // open orders back, and the same order current in both the dataset and the grid.
    void verifyAllOrdersShownWithFocusOn(const QString& number)
    {
        QVERIFY(!DM->GetSiparis->isFiltered());
        QCOMPARE(form->grid()->rowCount(), 3);
        QCOMPARE(focusedNumber(), number);
        QCOMPARE(form->grid()->cellText(form->grid()->currentGridRow(), "FISNO"), number);
    }
    // Moves the line dataset directly. Call focusOrder first, because the dataset holds just the
    // lines of the focused order.
    void focusLine(int product) { QVERIFY(DM->GetSiparisDt->locate("KARTID", product)); }

private slots:
    // Builds the fixture once: products first, then prices removed, then the dealer's own demo
    // orders replaced by three open orders and three that must stay hidden.
    void initTestCase()
    {
        // The expected texts depend on this locale: amounts such as "1.405,50 TL" have a point for
        // thousands and a comma for decimals.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        s = std::make_unique<StandInSession>();
        customer = s->dealer().id;
        const int group = s->scalar("SELECT OZELGRUP5 FROM CARI WHERE ID=:C", {{"C", customer}}).toInt();
        auto exec = ExampleProduct::namedExec(*s);
        ExampleProduct::add(exec, group);
        ExampleProduct::add(exec, group, OtherProduct, "TST-200", OtherName);
        // Product cards without a sales price any more: the catalogue no longer sells them.
        ExampleProduct::add(exec, group, WithdrawnProduct, "TST-300", WithdrawnName);
        ExampleProduct::add(exec, group, UnpricedProduct, "TST-400", UnpricedName);
        s->exec("DELETE FROM STK_FIYAT WHERE STOKID IN (:P, :Q)",
                {{"P", WithdrawnProduct}, {"Q", UnpricedProduct}});

        // Only the fixture's orders for the dealer; another customer's open order beside them.
        s->exec("DELETE FROM SIP_HAR WHERE FISID IN (SELECT ID FROM SIPARIS WHERE CARIID=:C)",
                {{"C", customer}});
        // Must follow the deletion of the lines, whose subquery finds them through these headers.
        // The other way round the lines would be left without an order.
        s->exec("DELETE FROM SIPARIS WHERE CARIID=:C", {{"C", customer}});
        const int other = s->scalar("SELECT MIN(ID) FROM CARI WHERE ID<>:C", {{"C", customer}}).toInt();
        // The figures fit together: lines of 200 and 1234.50 make 1434.50, less 29 discount is
        // 1405.50, 18 % VAT on that is 252.99 and the total 1658.49.
        addOrder(FirstOrder, FirstNumber, customer, 29, 1405.5, 252.99);
        addLine(FirstOrder, 1, ExampleProduct::Id, 2, 100);
        addLine(FirstOrder, 2, OtherProduct, 1, 1234.5);
        // 4 x 125 = 500 plus 90 VAT gives the 590 that the preview and the workbook are searched
        // for.
        addOrder(QuotedOrder, QuotedNumber, customer, 0, 500, 90);
        addLine(QuotedOrder, 1, OtherProduct, 4, 125);
        // Its lines serve the reorder tests, one product still sold and three that are not, in the
        // sequence withdrawn, deleted, unpriced. The reorder message names the skipped products in
        // that same sequence.
        addOrder(ThirdOrder, ThirdNumber, customer, 0, 80, 14.4);
        addLine(ThirdOrder, 1, ExampleProduct::Id, 1, 80);
        addLine(ThirdOrder, 2, WithdrawnProduct, 3, 40);
        addLine(ThirdOrder, 3, DeletedProduct, 1, 10);
        addLine(ThirdOrder, 4, UnpricedProduct, 2, 5);
        // Each of the next two orders breaks one condition for being open: this one has invoice 5,
        // the following one dispatch 6 with the invoice still at -1. A list that tested just one
        // of the columns would show one of them.
        addOrder(990104, InvoicedNumber, customer, 0, 10, 1.8, 5);
        addOrder(990105, DispatchedNumber, customer, 0, 10, 1.8, -1, 6);
        addOrder(990106, ForeignNumber, other, 0, 10, 1.8);
        OrderDetailForm = new TOrderDetailForm(nullptr); // as start-up creates it
    }

    void cleanupTestCase() { delete OrderDetailForm; }

    // Runs before every test and every data row. The services are created ahead of the form, and a
    // new form means that focus, filter and open editors never carry over from the previous test.
    void init()
    {
        messages = std::make_unique<ScriptedMessageService>();
        main = std::make_unique<RecordingShellServices>();
        form = new TMyOrdersForm(nullptr);
        form->resize(1024, 605);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
    }

    // Takes down in the reverse order of init, so the form is gone before the services that stand
    // behind it.
    void cleanup()
    {
        delete form;
        main.reset();
        messages.reset();
    }

    // Compares the list with the fixture, then opens the lines of an order, moves the focus to
    // another one and finally checks the layout at the width the form has on a small screen.
    void listsOpenOrdersWithTheirLinesAndTotals()
    {
        DataGrid* grid = form->grid();
        QStringList numbers;
        for (int row = 0; row < grid->rowCount(); ++row)
            numbers << grid->cellText(row, "FISNO");
        // Invoiced, dispatched and other customers' orders are not listed.
        QCOMPARE(numbers, (QStringList{FirstNumber, QuotedNumber, ThirdNumber}));
        // The date column drops the stored midnight and the time column drops the stored 1899
        // date.
        QCOMPARE(grid->cellText(0, "FISTAR"), QString("27.11.2026"));
        QCOMPARE(grid->cellText(0, "FISSAAT"), QString("10:15"));
        QCOMPARE(grid->cellText(0, "KALEMISKTOPLAM"), QString("29,00 TL"));
        QCOMPARE(grid->cellText(0, "ARATOPLAM"), QString("1.405,50 TL"));
        QCOMPARE(grid->cellText(0, "FISKDVTUTARI"), QString("252,99 TL"));
        QCOMPARE(grid->cellText(0, "GENELTOPLAM"), QString("1.658,49 TL"));
        // The footer adds up the listed orders: 1658.49 + 590.00 + 94.40 = 2342.89. An invoiced or
        // dispatched order slipping in would add 11.80.
        QCOMPARE(grid->summaryText("GENELTOPLAM"), QString("2.342,89 TL"));

        // The expand button opens the order's lines under it.
        const QRect button = grid->view()->indicator()->expandButtonRect(0);
        // The button is drawn inside the row indicator and is no widget of its own, so the click
        // goes to the indicator's viewport at the middle of the button's rectangle.
        QTest::mouseClick(grid->view()->indicator()->viewport(), Qt::LeftButton, {}, button.center());
        QCOMPARE(grid->expandedRow(), 0);
        DataGrid* lines = form->lineGrid();
        QTRY_VERIFY(lines->isVisible());
        QCOMPARE(lines->rowCount(), 2);
        QCOMPARE(lines->cellText(0, "STOKADI"), ExampleProduct::Name);
        QCOMPARE(lines->cellText(1, "FIYAT"), QString("1.234,50 TL"));
        // The sum of the line amounts before the discount, 200 + 1234.50, which is why it is 29
        // above the order's subtotal.
        QCOMPARE(lines->summaryText("TUTAR"), QString("1.434,50 TL"));

        // The lines follow the focused order.
        focusOrder(ThirdNumber);
        // Four lines, so the one whose product card does not exist is listed as well.
        QCOMPARE(lines->rowCount(), 4);

        // Both grids share their width so that every heading, the notes' long one too, is read
        // in full at 1366 x 768 (the client panel beside the advertisement column).
        form->resize(1181, 610);
        QCOMPARE(cutHeadings(grid->view()->horizontalHeader()), QStringList());
        QCOMPARE(cutHeadings(lines->view()->horizontalHeader()), QStringList());

        // Every command shows its whole caption, at least as wide as designed.
        for (QToolButton* command :
             {form->reorderButton(), form->findChild<QToolButton*>("RaporGoruntuleButton")}) {
            // The larger of the designed width and the size hint is required, so a long caption
            // may widen a button but a short one never narrows it below 113.
            QVERIFY(command->width() >= qMax(113, command->sizeHint().width()));
            QCOMPARE(command->height(), 39);
        }
    }

    // Signs in a different customer, opens a second form beside the one from init and calls
    // commands with no order to work on.
    void customerWithoutOpenOrdersSeesAnEmptyGrid()
    {
        // Uses the conditions of an open order (type 20, no invoice, no dispatch) and takes the
        // first customer who has none.
        const QString code = s->scalar("SELECT KOD FROM CARI WHERE ID NOT IN (SELECT CARIID FROM SIPARIS "
                                       "WHERE TIP=20 AND FATURAID=-1 AND IRSALIYEID=-1) ORDER BY ID")
                                 .toString();
        QVERIFY(!code.isEmpty());
        signIn(*DM, code);
        auto* empty = new TMyOrdersForm(nullptr);
        empty->show();
        QVERIFY(QTest::qWaitForWindowExposed(empty));
        // Kept in a variable because the form is deleted before the comparison. The checks come
        // last on purpose: a failing QCOMPARE returns at once, and the dealer must be signed in
        // again by then or the following tests would run as the wrong customer.
        const int rows = empty->grid()->rowCount();
        // Commands on no order do nothing.
        empty->exportPdf();
        empty->reorder();
        delete empty;
        signIn(*DM, s->dealer().code);
        QCOMPARE(rows, 0);
        // Even a file dialog would have been recorded here, so an empty list shows that the export
        // stopped before asking for a name.
        QVERIFY(messages->shown.isEmpty());
    }

    // Writes through the grid models, the way a finished cell editor does, and compares the
    // database after each edit. Row 1 is the quoted order, the second in the list.
    void notesEditedInTheGridAreWrittenToTheirRows()
    {
        focusOrder(QuotedNumber);
        DataGrid* grid = form->grid();
        QVERIFY(grid->model()->setData(grid->model()->index(1, grid->columnIndex("NOTLAR")), "Cuma teslim"));
        QCOMPARE(stored("SELECT NOTLAR FROM SIPARIS WHERE ID=:ID", {{"ID", QuotedOrder}}).toString(),
                 QString("Cuma teslim"));

        DataGrid* lines = form->lineGrid();
        const QModelIndex note = lines->model()->index(0, lines->columnIndex("ACIKLAMA"));
        QVERIFY(lines->model()->setData(note, "Orijinal olsun"));
        // Filtering by order alone is enough, since the quoted order has a single line.
        const QString lineNote = "SELECT ACIKLAMA FROM SIP_HAR WHERE FISID=:ID";
        QCOMPARE(stored(lineNote, {{"ID", QuotedOrder}}).toString(), QString("Orijinal olsun"));
        // The ERP takes no line note over 100 characters: the database's message, nothing stored.
        QVERIFY(!lines->model()->setData(note, QString(101, u'x')));
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.last().kind, QString("error"));
        QCOMPARE(stored(lineNote, {{"ID", QuotedOrder}}).toString(), QString("Orijinal olsun"));
        // The refused text must leave the cell too, otherwise the grid would show a note that the
        // database does not have.
        QCOMPARE(lines->cellText(0, "ACIKLAMA"), QString("Orijinal olsun"));
    }

    // The order note as the dealer writes it: typed into the cell's editor, which is still open
    // when a command of the screen is clicked.
    void noteInTheOpenEditorIsKeptByEveryCommand_data()
    {
        // The object name of the button to click. Rows with an empty window lead to a save dialog,
        // which has no answer queued and so counts as cancelled.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("window"); // the report's own window, closed unused
        QTest::newRow("Rapor Görüntüle") << "RaporGoruntuleButton"
                                         << "preview";
        QTest::newRow("PDF Aktar") << "PdfAktarButton" << QString();
        QTest::newRow("Excel Aktar") << "ExcelAktarButton" << QString();
        QTest::newRow("Excel (.xlsx) Aktar") << "ExcelXlsxAktarButton" << QString();
        QTest::newRow("Yazdır") << "YazdirButton"
                                << "print";
    }

    // Clicks a command while the note is still being typed. The command has to commit the open
    // editor before it filters the orders for its report; the test then finds the note in the
    // database, the editor closed and the full list back.
    void noteInTheOpenEditorIsKeptByEveryCommand()
    {
        QFETCH(QString, command);
        QFETCH(QString, window);
        form->activateWindow();
        // Key presses are sent to the application's focus widget, and there is none until the
        // window is active.
        QVERIFY(QTest::qWaitForWindowActive(form));
        focusOrder(ThirdNumber);
        DataGrid* grid = form->grid();
        const QModelIndex cell = grid->model()->index(grid->currentGridRow(), grid->columnIndex("NOTLAR"));
        grid->view()->edit(cell);
        QVERIFY(grid->view()->indexWidget(cell));
        // The focus arrives a little later than the editor and may land on a child of it, hence
        // the repeated check and the test for an ancestor.
        QTRY_VERIFY(grid->view()->indexWidget(cell)->isAncestorOf(QApplication::focusWidget()));
        // The command's name makes the text different in each data row. The order keeps its note
        // between rows, so a fixed text would pass on the strength of the previous row.
        const QString note = "Teslimat " + command;
        QTest::keyClicks(QApplication::focusWidget(), note);

        // The save dialogs are cancelled.
        if (window == "preview")
            onDialog<ReportPreview>([](ReportPreview*) {});
        // Like the preview, the print dialog blocks the click that opens it, so its handler has to
        // be in place beforehand.
        if (window == "print")
            onDialog<QPrintDialog>([](QPrintDialog*) {});
        QTest::mouseClick(form->findChild<QToolButton*>(command), Qt::LeftButton);
        QCOMPARE(stored("SELECT NOTLAR FROM SIPARIS WHERE ID=:ID", {{"ID", ThirdOrder}}).toString(), note);
        QVERIFY(!grid->view()->indexWidget(cell));
        verifyAllOrdersShownWithFocusOn(ThirdNumber);
        QCOMPARE(grid->cellText(grid->currentGridRow(), "NOTLAR"), note);
        // A recorded save dialog is expected for the export commands, so the list is searched for
        // errors and not required to be empty.
        for (const auto& shown : messages->shown)
            QVERIFY2(shown.kind != "error", qPrintable(shown.text));
    }

    // Each row gives the note before, the text typed, the answer to the question, the note
    // afterwards, the messages in sequence and whether the dialog remains open after the save
    // click.
    void lineNoteDialog_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("staysOpen");
        const QString question = "Notunuz Kaydediliyor Onaylıyor musunuz?";
        const QString saved = "Notunuz Başarıyla Eklendi";
        QTest::newRow("saved") << ""
                               << "Acil gönderin" << true << "Acil gönderin" << QStringList{question, saved}
                               << false;
        // The editor separates lines by a bare LF, while the stored note has CR LF between them.
        QTest::newRow("lines joined by CR LF")
            << "eski not"
            << "birinci\nikinci" << true << "birinci\r\nikinci" << QStringList{question, saved} << false;
        // Declining ends after the question: no second message, the old note stays stored and the
        // dialog remains with the new text.
        QTest::newRow("declined") << "eski not"
                                  << "yeni not" << false << "eski not" << QStringList{question} << true;
        // Refused by the ERP: the review message, nothing stored, the note kept in the dialog.
        QTest::newRow("over 100 characters") << "eski not" << QString(101, u'a') << true << "eski not"
                                             << QStringList{question, UnderReview} << true;
        // The limit is inclusive: 100 characters are stored, 101 in the row above are refused.
        QTest::newRow("exactly 100 characters") << "" << QString(100, u'a') << true << QString(100, u'a')
                                                << QStringList{question, saved} << false;
    }

    // Sets the old note, opens the dialog from the line menu and saves. What the dialog showed is
    // collected inside the handler and compared once the menu action has returned.
    void lineNoteDialog()
    {
        QFETCH(QString, before);
        QFETCH(QString, typed);
        QFETCH(bool, confirmed);
        QFETCH(QString, after);
        QFETCH(QStringList, shown);
        QFETCH(bool, staysOpen);
        // An empty starting note is written as NULL, so those rows also check that a line without
        // a note opens an empty editor.
        s->exec("UPDATE SIP_HAR SET ACIKLAMA=:A WHERE FISID=:F AND KARTID=:P",
                {{"A", before.isEmpty() ? QVariant() : before}, {"F", FirstOrder}, {"P", OtherProduct}});
        // The note was changed by direct SQL, which the dataset cannot notice; without the refresh
        // the dialog might be filled with the previous row's text.
        DM->GetSiparisDt->refresh();
        focusOrder(FirstNumber);
        focusLine(OtherProduct);
        messages->answerConfirm(confirmed);

        QString prefilled;
        bool open = false;
        QString kept;
        onDialog<TOrderDetailForm>([&](TOrderDetailForm* dialog) {
            prefilled = dialog->noteEditor()->toPlainText();
            dialog->noteEditor()->setPlainText(typed);
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
            // Read immediately after the click, while the handler still runs, because this is the
            // moment that tells whether saving closed the dialog.
            open = dialog->isVisible();
            kept = dialog->noteEditor()->toPlainText();
        });
        QCOMPARE(form->lineMenu()->actions().constFirst()->text(), QString("Açıklama-Not Ekleyin"));
        form->lineMenu()->actions().constFirst()->trigger();

        QCOMPARE(prefilled, before);
        // Compares the whole list, so an additional message fails just as a missing one does.
        QCOMPARE(messages->texts(), shown);
        QCOMPARE(messages->shown.first().caption, QString("Not Ekle"));
        QCOMPARE(messages->shown.first().icon, MessageService::Icon::Question);
        QCOMPARE(open, staysOpen);
        // After a refusal or a declined question the typed text must still be there, so that the
        // dealer need not write it again.
        if (staysOpen)
            QCOMPARE(kept, typed);
        QCOMPARE(stored("SELECT COALESCE(ACIKLAMA, '') FROM SIP_HAR WHERE FISID=:F AND KARTID=:P",
                        {{"F", FirstOrder}, {"P", OtherProduct}})
                     .toString(),
                 after);
        // The lines are read again and the same line stays focused.
        QCOMPARE(DM->GetSiparisDt->field("KARTID").asInteger(), OtherProduct);
        QCOMPARE(DM->GetSiparisDt->field("ACIKLAMA").asString(), after);
    }

    // Deletes the line behind the form's back. The dataset still holds it, so the dialog opens as
    // usual, but the save finds no row to change and must report that instead of "Notunuz
    // Başarıyla Eklendi".
    void lineNoteOnALineTheErpRemovedIsNoSuccess()
    {
        focusOrder(ThirdNumber);
        focusLine(DeletedProduct);
        // Taken while the dataset still stands on the line, as the delete needs the id the
        // database assigned.
        const int line = DM->GetSiparisDt->field("ID").asInteger();
        s->exec("DELETE FROM SIP_HAR WHERE ID=:ID", {{"ID", line}});
        onDialog<TOrderDetailForm>([](TOrderDetailForm* dialog) {
            dialog->noteEditor()->setPlainText("geç kaldı");
            QTest::mouseClick(dialog->saveButton(), Qt::LeftButton);
        });
        form->addLineNote();
        QCOMPARE(messages->lastText(), UnderReview);
        // Puts the line back at position 3 for the later tests, since the reorder message must
        // name the deleted product between the two unpriced ones.
        addLine(ThirdOrder, 3, DeletedProduct, 1, 10);
    }

    // Exports one order to PDF and another to .xls and reads the files back, looking for that
    // order's values and for the absence of the others'. Values are searched anywhere in the text
    // here; their columns are the concern of workbookLinesUpByHeading.
    void pdfAndExcelHoldTheFocusedOrderOnly()
    {
        B2B_NEEDS_HOST_TOOLS();
        QTemporaryDir dir;
        focusOrder(FirstNumber);

        // "rapor" writes rapor.pdf; the message names the chosen name.
        messages->answerSave(dir.filePath("rapor"));
        QTest::mouseClick(form->pdfButton(), Qt::LeftButton);
        QCOMPARE(messages->shown.first().kind, QString("save"));
        QCOMPARE(messages->shown.first().text, QString("Acrobat Dosyası|*.pdf"));
        QCOMPARE(messages->lastText(), "Raporunuz " + dir.filePath("rapor") + " yoluna kaydetti.");
        QVERIFY(QFile::exists(dir.filePath("rapor.pdf")));
        verifyAllOrdersShownWithFocusOn(FirstNumber);

        // The dash makes pdftotext write to standard output, and -layout keeps the words of a
        // table row on one line.
        const QString text = runTool("pdftotext", {"-layout", dir.filePath("rapor.pdf"), "-"});
        for (const QString& expected :
             {QString("Sipariş Raporu"), QString("Sipariş No :"), FirstNumber, QString("27.11.2026"),
              QString("29,00 TL"), QString("1.405,50 TL"), QString("252,99 TL"), QString("1.658,49 TL"),
              ExampleProduct::Name, OtherName, QString("2,00"), QString("100,00 TL"), QString("200,00 TL"),
              QString("1.234,50 TL"), QString("Page 1")})
            QVERIFY2(text.contains(expected), qPrintable(expected + " missing in:\n" + text));
        // The withdrawn product's name stands for the lines of the third order: filtering the
        // headers but not the lines would let it through.
        for (const QString& other : {QuotedNumber, ThirdNumber, InvoicedNumber, ForeignNumber, WithdrawnName})
            QVERIFY2(!text.contains(other), qPrintable(other));
        // The quantity is no amount of money.
        QVERIFY(!text.contains("2,00 TL"));

        // "rapor.pdf" writes rapor.pdf.pdf.
        messages->answerSave(dir.filePath("rapor.pdf"));
        form->exportPdf();
        QVERIFY(QFile::exists(dir.filePath("rapor.pdf.pdf")));

        // Excel: exactly the chosen name, the same values as numbers.
        focusOrder(QuotedNumber);
        // Empties the record of the PDF exports, so that the first message below is the save
        // dialog of this one.
        messages->clear();
        messages->answerSave(dir.filePath("siparis.xls"));
        QTest::mouseClick(form->excelButton(), Qt::LeftButton);
        QCOMPARE(messages->shown.first().text, QString("Excel Dosyaları|*.xls"));
        QCOMPARE(messages->lastText(), "Raporunuz " + dir.filePath("siparis.xls") + " yoluna kaydetti.");
        // An exact list of one name: unlike the PDF export, this one adds no second extension to a
        // name that already has it.
        QCOMPARE(QDir(dir.path()).entryList({"siparis*"}), QStringList{"siparis.xls"});
        verifyAllOrdersShownWithFocusOn(QuotedNumber);
        // Numeric cells come back with "n:" in front, so "n:500" matches a real number and not a
        // text that looks like one.
        const QString sheet = readWorkbook(dir.filePath("siparis.xls")).join(u'\n');
        for (const QString& expected : {QuotedNumber, QString("n:500"), QString("n:90"), QString("n:590"),
                                        OtherName, QString("n:4"), QString("n:125")})
            QVERIFY2(sheet.contains(expected), qPrintable(expected + " missing in:\n" + sheet));
        for (const QString& other : {FirstNumber, ThirdNumber, ExampleProduct::Name})
            QVERIFY2(!sheet.contains(other), qPrintable(other));

        // A cancelled save dialog writes and says nothing.
        messages->clear();
        form->exportExcel();
        // The one entry is the save dialog itself. The three files are rapor.pdf, rapor.pdf.pdf
        // and siparis.xls from the steps above.
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 3);
    }

    // Either workbook holds the focused order with its lines, each value under its heading: dates
    // as dates, amounts and quantities as numbers, the names with their Turkish letters.
    void workbookLinesUpByHeading_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::newRow("xls") << "ExcelAktarButton"
                             << "siparis.xls"
                             << "Excel Dosyaları|*.xls";
        QTest::newRow("xlsx") << "ExcelXlsxAktarButton"
                              << "siparis.xlsx"
                              << "Excel Çalışma Kitabı|*.xlsx";
    }

    // Turns the sheet into rows of cells, finds the heading rows by their captions and reads each
    // value from the column of its caption, so the test does not depend on fixed column numbers.
    void workbookLinesUpByHeading()
    {
        B2B_NEEDS_HOST_TOOLS();
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QTemporaryDir dir;
        focusOrder(FirstNumber);
        messages->answerSave(dir.filePath(name));
        QTest::mouseClick(form->findChild<QToolButton*>(button), Qt::LeftButton);
        QCOMPARE(messages->shown.first().text, filter);
        QCOMPARE(messages->lastText(), "Raporunuz " + dir.filePath(name) + " yoluna kaydetti.");
        verifyAllOrdersShownWithFocusOn(FirstNumber);

        QList<QStringList> rows;
        // Leaves out the first line that readWorkbook returns and splits the others at tabs into
        // cells.
        for (const QString& line : readWorkbook(dir.filePath(name)).mid(1))
            rows.append(line.split(u'\t'));
        // Matches a whole cell, not a part of one, and gives the first such row or -1.
        auto rowWith = [&](const QString& cell) {
            for (int r = 0; r < rows.size(); ++r)
                if (rows[r].contains(cell))
                    return r;
            return -1;
        };
        const int heading = rowWith("Sipariş No :");
        const int lineHeading = rowWith("Ürün Adı :");
        QVERIFY(heading >= 0 && lineHeading > heading);
        // Takes the caption's column from the heading row and reads that column in the given row.
        // A missing caption gives index -1, for which value() returns an empty string, so the
        // comparison fails with a message and nothing is read out of range.
        auto under = [&](int headingRow, int row, const QString& caption) {
            return rows.value(row).value(int(rows[headingRow].indexOf(caption)));
        };
        // The order's values stand in the row directly below their headings, whereas the line rows
        // are found by product name.
        QCOMPARE(under(heading, heading + 1, "Sipariş No :"), FirstNumber);
        // The "d:" in front marks a cell stored as a date, as "n:" marks a number.
        QCOMPARE(under(heading, heading + 1, "Sipariş Tarihi :"), QString("d:27.11.2026"));
        QCOMPARE(under(heading, heading + 1, "İskonto Top.:"), QString("n:29"));
        QCOMPARE(under(heading, heading + 1, "Ara Toplam :"), QString("n:1405.5"));
        QCOMPARE(under(heading, heading + 1, "Kdv Toplam :"), QString("n:252.99"));
        QCOMPARE(under(heading, heading + 1, "Genel Toplam :"), QString("n:1658.49"));
        const int first = rowWith(ExampleProduct::Name);
        const int second = rowWith(OtherName);
        QVERIFY(first > lineHeading && second > lineHeading);
        QCOMPARE(under(lineHeading, first, "Ürün Adı :"), ExampleProduct::Name);
        QCOMPARE(under(lineHeading, first, "Miktar :"), QString("n:2"));
        QCOMPARE(under(lineHeading, first, "Fiyatı :"), QString("n:100"));
        QCOMPARE(under(lineHeading, first, "Tutar :"), QString("n:200"));
        QCOMPARE(under(lineHeading, second, "Ürün Adı :"), OtherName);
        QCOMPARE(under(lineHeading, second, "Tutar :"), QString("n:1234.5"));
        QVERIFY(rowWith(QuotedNumber) < 0);
    }

    // No file can be created under /proc, so the export fails after the name was chosen. The
    // filter on the focused order has to be lifted on this path as well, not just after a
    // successful report.
    void failedExportStillShowsEveryOrder()
    {
        focusOrder(ThirdNumber);
        messages->answerSave("/proc/rapor");
        QTest::mouseClick(form->pdfButton(), Qt::LeftButton);
        QCOMPARE(messages->shown.last().kind, QString("error"));
        verifyAllOrdersShownWithFocusOn(ThirdNumber);
    }

    // Looks at the report and at the grid behind it while the preview is open, then checks that
    // the print command opens its dialog.
    void previewAndPrintShowTheFocusedOrder()
    {
        B2B_NEEDS_PRINTER();
        focusOrder(QuotedNumber);
        QStringList texts;
        // Starts at a count no grid can have, so a preview that never appeared cannot pass the
        // check below.
        int rowsWhileShown = -1;
        onDialog<ReportPreview>([&](ReportPreview* preview) {
            texts = preview->prepared().texts();
            rowsWhileShown = form->grid()->rowCount();
        });
        QTest::mouseClick(form->previewButton(), Qt::LeftButton);
        QVERIFY(texts.contains(QuotedNumber));
        QVERIFY(texts.contains("590,00 TL"));
        QVERIFY(!texts.contains(FirstNumber) && !texts.contains(ThirdNumber));
        // While the preview is up the grid shows a single order, because the report narrows the
        // very dataset the grid displays.
        QCOMPARE(rowsWhileShown, 1);
        verifyAllOrdersShownWithFocusOn(QuotedNumber);

        focusOrder(ThirdNumber);
        bool printDialogShown = false;
        onDialog<QPrintDialog>([&](QPrintDialog*) { printDialogShown = true; });
        QTest::mouseClick(form->printButton(), Qt::LeftButton);
        QVERIFY(printDialogShown);
        verifyAllOrdersShownWithFocusOn(ThirdNumber);
        QVERIFY(messages->shown.isEmpty());
    }

    // Follows one basket through a declined reorder, an accepted one and the same order added
    // twice, checking rows, messages and the basket caption at each stage.
    void reorderPutsTheOrderBackAtTodaysPrices()
    {
        s->exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
        // Begins with 2 pieces and ONAY 0. After the reorder ONAY is 1, so an existing row is
        // updated there as well as in its quantity and amount.
        s->exec("INSERT INTO KRT_BASKET (CARIID, STOKID, TARIH, SAAT, MIKTAR, FIYAT, TUTAR, ONAY, BEKLET) "
                "VALUES (:C, :S, '2026-12-01', '2026-12-01 10:00:00', 2, 118, 236, 0, 0)",
                {{"C", customer}, {"S", ExampleProduct::Id}});
        // Packs the basket into one string: the row count, then product:quantity:price:amount:ONAY
        // for each row. The inner query sorts by product so that the text can be compared
        // directly.
        const QString basket =
            "SELECT COUNT(*) || ';' || GROUP_CONCAT(STOKID || ':' || MIKTAR || ':' || FIYAT || "
            "':' || TUTAR || ':' || ONAY, ' ') FROM (SELECT * FROM KRT_BASKET WHERE CARIID=:C "
            "ORDER BY STOKID)";
        const QString before = stored(basket, {{"C", customer}}).toString();

        // Declined: nothing is written.
        focusOrder(ThirdNumber);
        messages->answerConfirm(false);
        QTest::mouseClick(form->reorderButton(), Qt::LeftButton);
        QCOMPARE(messages->shown.size(), 1);
        QCOMPARE(messages->shown.first().text,
                 ThirdNumber + " numaralı siparişteki ürünler bugünkü fiyatlarıyla sepetinize eklenecek; "
                               "sepetinizde bulunan ürünlerin miktarı arttırılacak. Onaylıyor musunuz?");
        QCOMPARE(stored(basket, {{"C", customer}}).toString(), before);
        // The question mark remains as long as nothing was added; a count appears after a reorder
        // that wrote to the basket.
        QCOMPARE(main->caption, QString("Sepetim(?)"));

        // The order's line of the example product was 80 TL; today's net price is 118 TL and its
        // quantity adds to the basket's 2. The withdrawn and the deleted product are skipped.
        messages->clear();
        QCOMPARE(form->orderMenu()->actions().constFirst()->text(), QString("Sepete Tekrar Ekle"));
        // No answer is queued this time, and the scripted service then takes the question as
        // confirmed.
        form->orderMenu()->actions().constFirst()->trigger();
        // 2 in the basket plus 1 from the order is 3, and 3 x 118 = 354. The order's own price of
        // 80 plays no part.
        QCOMPARE(stored(basket, {{"C", customer}}).toString(), QString("1;990001:3.0:118.0:354.0:1"));
        QCOMPARE(messages->shown.last().kind, QString("box"));
        QCOMPARE(messages->lastText(), ThirdNumber +
                                           " numaralı siparişteki ürünler bugünkü fiyatlarıyla "
                                           "sepetinize eklendi.\n\nSepetinizde bulunan 1 ürünün miktarı "
                                           "arttırıldı.\n\nArtık satılmayan şu ürünler eklenmedi:\n"
                                           "TST-300 - " +
                                           WithdrawnName + "\nÜrün kartı bulunamadı (990099)\nTST-400 - " +
                                           UnpricedName);
        // Counts the rows of the basket, not the pieces: one product with quantity 3 shows as 1.
        QCOMPARE(main->caption, QString("Sepetim(1)"));

        // A new line gets the customer's discount rates and today's price; the line of the first
        // order repeated twice adds up.
        focusOrder(FirstNumber);
        // Run twice so that the first call inserts the second product and the next one finds both
        // already there. Example product: 3 + 2 + 2 = 7, amount 826. Other product: 1 + 1 = 2 at
        // today's 118 instead of the order's 1234.50, amount 236.
        form->reorder();
        form->reorder();
        QCOMPARE(stored(basket, {{"C", customer}}).toString(),
                 QString("2;990001:7.0:118.0:826.0:1 990002:2.0:118.0:236.0:1"));
        // This is the message of the second call, hence two increased products and no list of
        // skipped ones, as both are still sold.
        QCOMPARE(messages->lastText(),
                 FirstNumber + " numaralı siparişteki ürünler bugünkü fiyatlarıyla sepetinize eklendi.\n\n"
                               "Sepetinizde bulunan 2 ürünün miktarı arttırıldı.");
        // Pairs each discount column of the basket with the customer's field it comes from; the
        // names differ for the first rate, ISKONTO1 taking ISKONTO.
        for (const auto& [line, customerRate] : {std::pair{"ISKONTO1", "ISKONTO"}, {"ISKONTO2", "ISKONTO2"}})
            QCOMPARE(stored(QString("SELECT %1 FROM KRT_BASKET WHERE CARIID=:C AND STOKID=:S").arg(line),
                            {{"C", customer}, {"S", OtherProduct}})
                         .toDouble(),
                     DM->Cari->field(customerRate).asFloat());
        QCOMPARE(main->caption, QString("Sepetim(2)"));
    }

    // Takes away the price of the one product in the third order that is still sold, which leaves
    // nothing to add, and expects a warning with the basket still empty.
    void reorderOfOnlyWithdrawnProductsAddsNothing()
    {
        s->exec("DELETE FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}});
        // The example product's price list moved away for the while.
        s->exec("UPDATE STK_FIYAT SET STOKID=-STOKID WHERE STOKID=:P", {{"P", ExampleProduct::Id}});
        focusOrder(ThirdNumber);
        form->reorder();
        // Negating the id a second time brings the price rows back, from -990001 to 990001. It
        // stands before the comparisons because a failing one would leave the test with the
        // product still unpriced.
        s->exec("UPDATE STK_FIYAT SET STOKID=-STOKID WHERE STOKID=:P", {{"P", -ExampleProduct::Id}});
        QCOMPARE(stored("SELECT COUNT(*) FROM KRT_BASKET WHERE CARIID=:C", {{"C", customer}}).toInt(), 0);
        QCOMPARE(messages->shown.last().icon, MessageService::Icon::Warning);
        QVERIFY(
            messages->lastText().startsWith(ThirdNumber + " numaralı siparişten sepetinize ürün eklenmedi."));
        QCOMPARE(main->caption, QString("Sepetim(?)"));
    }
};

// QTEST_MAIN creates the application object that the widgets need and runs the tests in the order
// they are declared.
QTEST_MAIN(TestMyOrders)
#include "tst_myorders.moc"
