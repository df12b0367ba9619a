// The statement screen on a stand-in with a customer of hand-made movements: the rows and running
// balances of ZEP_EKSTRE with the carry-forward rules, the currency marker, the invoice total,
// "Detaylar", the grid's painting and pointer, the exports read back by pdftotext, pdftoppm,
// python3-xlrd (.xls) and python3-openpyxl (.xlsx), and the connection check.
#include "connectioncheck.h"
#include "cutheadings.h"
#include "databaseerror.h"
#include "datagrid.h"
#include "extreform.h"
#include "fatdetay.h"
#include "gridfooter.h"
#include "gridview.h"
#include "hosttools.h"
#include "scriptedmessageservice.h"
#include "standinsession.h"

#include <QApplication>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Ids from 900000 up belong to the hand-made rows. Movement n has the id 900000 + n, so movement 1
// shares its number with the customer, but in another table.
constexpr int Customer = 900001;
constexpr int Invoice = 900100;
const QString Code = QStringLiteral("T-001");
const QString Title = QStringLiteral("DENEME OTOMOTİV LTD.");
// The description of movement 8, with every letter of Turkish that Latin-1 lacks and more.
const QString TurkishText = QStringLiteral("İzmir şubesi: ön tampon değişimi, çıkış ücreti");

// Runs a program for at most 60 seconds and returns its standard output. A failure to start, a
// timeout or a non-zero exit code comes back as a "<... failed: ...>" text instead, so the test's
// own comparison fails and can show the program's error output.
QString tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QStringLiteral("<%1 failed: %2>")
            .arg(program, QString::fromUtf8(process.readAllStandardError()));
    return QString::fromUtf8(process.readAllStandardOutput());
}

// An .xls read back with python3-xlrd, an .xlsx with python3-openpyxl (Debian's own interpreter
// has both): each row's cells as "t:text", "n:number" (as Python writes a float), "d:dd.mm.yyyy"
// for a date cell or empty; the page breaks and the print area (first row, last row + 1, first
// column, last column + 1).
struct Sheet
{
    int sheets = 0;
    QList<QStringList> rows;
    QStringList breaks;
    QString printArea;

    // The first row from `from` on with a cell of exactly this content; -1 when none.
    int rowWith(const QString& cell, int from = 0) const
    {
        for (int r = from; r < rows.size(); ++r)
            if (rows[r].contains(cell))
                return r;
        return -1;
    }
    // value() gives an empty string for an index out of range, -1 included. A heading or row that
    // was not found therefore ends in a failed comparison and not in an invalid access.
    QString at(int row, int column) const { return rows.value(row).value(column); }
};

// Runs one of two Python scripts, chosen by the extension, that print the same layout: the number
// of sheets, the breaks, the print area, then one line for each row with tabs between the cells.
// The tests can so compare .xls and .xlsx with the same expected strings. When the script fails,
// the first line is no number and `sheets` is 0.
Sheet readSheet(const QString& path)
{
    const QString xls =
        QStringLiteral("import sys, xlrd\n"
                       "b = xlrd.open_workbook(sys.argv[1], formatting_info=True)\n"
                       "s = b.sheet_by_index(0)\n"
                       "def cell(c):\n"
                       "    if c.ctype == xlrd.XL_CELL_NUMBER:\n"
                       "        return 'n:' + repr(c.value)\n"
                       "    if c.ctype == xlrd.XL_CELL_DATE:\n"
                       "        y, m, d, hh, mm, ss = xlrd.xldate_as_tuple(c.value, b.datemode)\n"
                       "        return 'd:%02d.%02d.%04d' % (d, m, y)\n"
                       "    return 't:' + c.value if c.ctype == xlrd.XL_CELL_TEXT else ''\n"
                       "print(b.nsheets)\n"
                       "print('breaks:' + ','.join(str(x[0]) for x in s.horizontal_page_breaks))\n"
                       "print('area:' + ','.join('%d:%d:%d:%d' % n.area2d()[1:] for n in b.name_obj_list "
                       "if n.name.lower() == 'print_area'))\n"
                       "for r in range(s.nrows):\n"
                       "    print('\\t'.join(cell(c) for c in s.row(r)))\n");
    // openpyxl returns whole numbers as int, so float() is needed to give "n:30.0" as xlrd does.
    // Its range boundaries count from 1 and include the last row and column; area() turns them
    // into xlrd's form, so A1:H12 becomes "0:12:0:8".
    const QString xlsx =
        QStringLiteral("import sys, datetime, openpyxl\n"
                       "from openpyxl.utils.cell import range_boundaries\n"
                       "b = openpyxl.load_workbook(sys.argv[1])\n"
                       "s = b.worksheets[0]\n"
                       "def cell(v):\n"
                       "    if isinstance(v, datetime.datetime):\n"
                       "        return v.strftime('d:%d.%m.%Y')\n"
                       "    if isinstance(v, (int, float)) and not isinstance(v, bool):\n"
                       "        return 'n:' + repr(float(v))\n"
                       "    return '' if v is None else 't:' + v\n"
                       "def area(a):\n"
                       "    c1, r1, c2, r2 = range_boundaries(a.split('!')[-1].replace('$', ''))\n"
                       "    return '%d:%d:%d:%d' % (r1 - 1, r2, c1 - 1, c2)\n"
                       "print(len(b.worksheets))\n"
                       "print('breaks:' + ','.join(str(x.id) for x in s.row_breaks.brk))\n"
                       "a = s.print_area\n"
                       "print('area:' + (area(a if isinstance(a, str) else a[0]) if a else ''))\n"
                       "for row in s.iter_rows(max_col=s.max_column, values_only=True):\n"
                       "    print('\\t'.join(cell(v) for v in row))\n");
    const QStringList lines =
        tool("/usr/bin/python3", {"-c", path.endsWith(".xlsx") ? xlsx : xls, path}).split(u'\n');
    Sheet sheet;
    sheet.sheets = lines.value(0).toInt();
    // mid(7) drops "breaks:" and, on the next line, mid(5) drops "area:". A change to either label
    // in the scripts needs the same change here.
    sheet.breaks = lines.value(1).mid(7).split(u',', Qt::SkipEmptyParts);
    sheet.printArea = lines.value(2).mid(5);
    // The output's last line break leaves an empty string, which is skipped. A sheet row of
    // several blank cells prints as tabs, is kept, and so can still be caught by the test for
    // empty rows.
    for (const QString& line : lines.mid(3))
        if (!line.isEmpty())
            sheet.rows.append(line.split(u'\t'));
    return sheet;
}

// A number read back: "n:24.5" gives 24.5; not a number gives NaN.
double numberIn(const QString& cell)
{
    bool ok = false;
    const double value = cell.mid(2).toDouble(&ok);
    return cell.startsWith(QLatin1String("n:")) && ok ? value : qQNaN();
}

} // namespace

// One expected line of the statement. The amount is signed, so a credit of 30 is -30, and the
// balance is the running one. The type stands outside the unnamed namespace because
// Q_DECLARE_METATYPE below works at global scope; with it, a QList<Row> can be a column of test
// data.
struct Row
{
    QString type;
    double amount;
    double balance;
};
Q_DECLARE_METATYPE(Row)

class TestStatement : public QObject
{
    Q_OBJECT
private:
    // The session and its tables are shared by all the tests, while the form is made anew for each
    // one. A test that changes a row, the carry-forward date or the connection therefore has to
    // put it back, or the tests after it see other figures.
    std::unique_ptr<StandInSession> s;
    std::unique_ptr<ScriptedMessageService> messages;
    std::unique_ptr<TExtreForm> form;
    QTemporaryDir files;

    // Adds one movement of the customer, dated at midnight, with document number "E<id>" and
    // description "AÇIKLAMA <id>". The amount is passed without a sign, since `debit` chooses the
    // direction: 0 in ISLEMTIPINDEX for a debit, 1 for a credit. The defaults make a TL movement
    // of branch 1 with no invoice behind it; `owner` links it to a FATURA row.
    void movement(int id, const char* date, int section, int type, const QString& name, bool debit,
                  double amount, const char* currency = "TL", int branch = 1, int owner = -1)
    {
        s->exec(QStringLiteral(
                    "INSERT INTO CARI_HAREKET (ID, CARIID, BOLUMID, OWNERID, FISTIPINDEX, FISTIPI, EVRAKNO, "
                    "TARIH, ISLEMTIPINDEX, DOVIZKODU, TUTAR, IZAH, SUBEID) VALUES (:ID, :C, :B, :O, :T, "
                    ":N, :E, :D, :I, :K, :A, :Z, :S)"),
                {{"ID", 900000 + id},
                 {"C", Customer},
                 {"B", section},
                 {"O", owner},
                 {"T", type},
                 {"N", name},
                 {"E", QStringLiteral("E%1").arg(id)},
                 {"D", QString::fromLatin1(date) + " 00:00:00"},
                 {"I", debit ? 0 : 1},
                 {"K", currency},
                 {"A", amount},
                 {"Z", QStringLiteral("AÇIKLAMA %1").arg(id)},
                 {"S", branch}});
    }

    // Goes through the date boxes and the form's own click handler, so the listing takes the same
    // path as the dealer's query.
    void list(const QDate& start, const QDate& end)
    {
        form->startDateBox()->setDate(start);
        form->endDateBox()->setDate(end);
        form->SorgulaClick();
    }

    QList<Row> rows() const
    {
        QList<Row> all;
        Dataset* d = form->EkstreTL;
        for (int row = 0; row < d->recordCount(); ++row)
            all.append({d->valueAt(row, "HAR_FIS_TIPI").toString(),
                        d->valueAt(row, "HAR_BAKIYE_YEREL").toDouble(),
                        d->valueAt(row, "KUMULATIF").toDouble()});
        return all;
    }

    // Finds the first row of a type, or -1. " Nakli Yekün" has to be given with its leading space,
    // as the comparison is exact. Two domestic sales invoices are listed, and for these the
    // earlier one, movement 3, is found.
    int rowOf(const QString& type) const
    {
        for (int row = 0; row < form->EkstreTL->recordCount(); ++row)
            if (form->EkstreTL->valueAt(row, "HAR_FIS_TIPI").toString() == type)
                return row;
        return -1;
    }

    // The path has to be set before the action is triggered, because the save question is asked
    // and answered while the action runs. In each button's menu, item 0 is the detailed statement
    // and item 1 the summary.
    void exportVia(QToolButton* button, int item, const QString& path)
    {
        messages->answerSave(path);
        button->menu()->actions().at(item)->trigger();
    }

    // The workbook formats by their extension, each with its button and save filter.
    static void workbookFormats()
    {
        QTest::addColumn<QString>("extension");
        QTest::addColumn<QString>("filter");
        QTest::newRow("xls") << "xls"
                             << "Excel Dosyaları|*.xls";
        QTest::newRow("xlsx") << "xlsx"
                              << "Excel Çalışma Kitabı|*.xlsx";
    }

    QToolButton* workbookButton(const QString& extension) const
    {
        return extension == "xlsx" ? form->xlsxButton() : form->excelButton();
    }

private slots:
    void initTestCase()
    {
        // The expected texts use the decimal comma, as in "1234,50", so the Turkish locale is set
        // before any form is made.
        QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
        s = std::make_unique<StandInSession>();
        s->exec(QStringLiteral("INSERT INTO CARI (ID, KOD, ADI, OZELALAN5) VALUES (:ID, :K, :A, '1')"),
                {{"ID", Customer}, {"K", Code}, {"A", Title}});
        s->exec(QStringLiteral("UPDATE FIRMA SET DEVIRTARIHI='2026-01-01 00:00:00'"));
        // A TL listing from 1 January to 15 March shows movements 2, 3, 4 and 8: 100 + 54 - 30 +
        // 20 = 144. Movement 1 is older than the carry-forward date, and 5, 6, 7 and 9 are each
        // kept out by one rule: document type, branch, currency and end date. A movement added
        // here shifts the balances and totals expected in many of the tests below.
        movement(1, "2025-12-20", 13050, 20, "Borç Dekontu", true, 60);
        movement(2, "2026-01-01", 13050, 10, "Cari Devir", true, 100);
        movement(3, "2026-01-10", 12700, 20, "Yurt İçi Satış Faturası", true, 54, "TL", 1, Invoice);
        movement(4, "2026-02-01", 13130, 11, "Gelen Havale", false, 30);
        movement(5, "2026-02-05", 13050, 360, "Kur Farkı Dekontu", true, 7);
        movement(6, "2026-02-06", 13100, 10, "Kasa Tahsilat Fişi", false, 9, "TL", 4);
        movement(7, "2026-02-10", 13130, 11, "Gelen Havale", false, 11, "TL2");
        movement(8, "2026-03-15", 12700, 20, "Yurt İçi Satış Faturası", true, 20);
        movement(9, "2026-03-16", 12700, 20, "Yurt İçi Satış Faturası", true, 5);
        // Replaces the description movement() has just written, so it has to follow the insertion
        // of movement 8.
        s->exec(QStringLiteral("UPDATE CARI_HAREKET SET IZAH=:Z WHERE ID=900008"), {{"Z", TurkishText}});
        // The invoice behind movement 3, with two lines, and the invoice totals of the year: of the
        // year up to 15 March 2026 only the two sales invoices count, not the return, the
        // cancelled invoice, the year before nor the day after.
        s->exec(
            QStringLiteral("INSERT INTO FATURA (ID, TIP, FISNO, FISTAR, CARIID, IPTAL, GENELTOPLAM) VALUES "
                           "(:F, 20, 'SF1', '2026-01-10 00:00:00', :C, 0, 1000), "
                           "(:F + 1, 22, 'SF2', '2026-03-15 00:00:00', :C, 0, 234.5), "
                           "(:F + 2, 21, 'SI1', '2026-02-01 00:00:00', :C, 0, 999), "
                           "(:F + 3, 20, 'SF3', '2026-02-01 00:00:00', :C, 1, 500), "
                           "(:F + 4, 20, 'SF0', '2025-12-31 00:00:00', :C, 0, 700), "
                           "(:F + 5, 20, 'SF4', '2026-03-16 00:00:00', :C, 0, 300)"),
            {{"F", Invoice}, {"C", Customer}});
        // Each line's net amount is its amount less discount plus VAT: 30 - 3 + 5.4 = 32.4 and 20
        // - 2 + 3.6 = 21.6. Together they make 54, the amount of movement 3. The invoice header
        // says 1000 instead, which lets a test tell a total taken from the headers from one taken
        // from the lines.
        s->exec(QStringLiteral(
                    "INSERT INTO STK_FIS_HAR (FATFISID, BOLUMID, FISTIP, SIRANO, KARTID, CARIID, MIKTAR, "
                    "BIRIMID, FIYAT, TUTAR, KDVORANI, KDVTUTARI, ISKONTOTOPLAM, NETTUTAR) VALUES "
                    "(:F, 12700, 20, 1, 1, :C, 3, 1, 10, 30, 20, 5.4, 3, 32.4), "
                    "(:F, 12700, 20, 2, 2, :C, 2, 1, 10, 20, 20, 3.6, 2, 21.6)"),
                {{"F", Invoice}, {"C", Customer}});
        signIn(s->dm(), Code);
        messages = std::make_unique<ScriptedMessageService>();
    }

    // A fresh form means that dates, rows and the currency marker of one test do not reach the
    // next. The messages are cleared last, so that shown.first() in a test is the first message of
    // that test.
    void init()
    {
        form = std::make_unique<TExtreForm>();
        form->resize(1200, 700);
        form->show();
        messages->clear();
    }

    void cleanup() { form.reset(); }

    // The day is passed in, so the result does not depend on the date of the run: 15 March 2017
    // gives a period from 1 January 2017 to that day. The grid stays empty because nothing has
    // been queried yet.
    void opensWithTheYearUpToTodayAndNoRows()
    {
        form->applyOpeningDefaults(QDate(2017, 3, 15));
        QCOMPARE(form->startDateBox()->date(), QDate(2017, 1, 1));
        QCOMPARE(form->endDateBox()->date(), QDate(2017, 3, 15));
        QCOMPARE(form->grid()->rowCount(), 0);
        QVERIFY(form->currencyMarker()->isHidden());
    }

    // At 1366 x 768 the screen gets the client panel beside the advertisement column: every
    // heading is readable and the balance in sight, before the first listing and after one with
    // the longest description a movement can have.
    void columnsFitTheSmallScreen()
    {
        form->resize(1181, 610);
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        // Headings are measured against the viewport and not the whole view, since only the
        // viewport's width shows columns.
        const QHeaderView* header = form->grid()->view()->horizontalHeader();
        const QWidget* viewport = form->grid()->view()->viewport();
        QCOMPARE(cutHeadings(header, viewport->width()), QStringList());
        s->exec(QStringLiteral("UPDATE CARI_HAREKET SET IZAH=:Z WHERE ID=900004"),
                {{"Z", QString(75, u'Ğ')}});
        list(QDate(2026, 1, 1), QDate(2026, 3, 15));
        // The description is put back right after the listing and before the checks. A failed
        // check returns from the test at once and would otherwise leave the long text for the
        // tests that follow.
        s->exec(QStringLiteral("UPDATE CARI_HAREKET SET IZAH='AÇIKLAMA 4' WHERE ID=900004"));
        QVERIFY(form->grid()->rowCount() > 0);
        QCOMPARE(cutHeadings(header, viewport->width()), QStringList());
    }

    // Showing the window again must not bring back the opening period. The start is 2 January for
    // that reason: the opening defaults would set the 1st, so applying them again would change the
    // date box.
    void periodIsKeptWhenTheWindowIsRestored()
    {
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        list(QDate(2026, 1, 2), QDate(2026, 3, 15));
        const int listed = form->grid()->rowCount();
        form->showMinimized();
        form->showNormal();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QCOMPARE(form->startDateBox()->date(), QDate(2026, 1, 2));
        QCOMPARE(form->endDateBox()->date(), QDate(2026, 3, 15));
        QCOMPARE(form->grid()->rowCount(), listed);
    }

    void statementRows_data()
    {
        // The last column holds the rows in the order of the screen. In " Nakli Yekün", 160 is
        // movement 1 plus movement 2 (60 + 100). With no carry-forward date the "Cari Devir" row
        // is listed by itself, so only the 60 of movement 1 is left to carry.
        QTest::addColumn<QDate>("start");
        QTest::addColumn<bool>("carryForwardDateKnown");
        QTest::addColumn<bool>("marker");
        QTest::addColumn<QList<Row>>("expected");
        const QDate end(2026, 3, 15);
        Q_UNUSED(end);
        // Starting on the carry-forward date: no carry-forward row; the 360 document, branch 4,
        // the other currency and the day after the end date are never listed; the end date's
        // midnight is.
        QTest::newRow("from the carry-forward date") << QDate(2026, 1, 1) << true << false
                                                     << QList<Row>{{"Cari Devir", 100, 100},
                                                                   {"Yurt İçi Satış Faturası", 54, 154},
                                                                   {"Gelen Havale", -30, 124},
                                                                   {"Yurt İçi Satış Faturası", 20, 144}};
        // A day later the carry-forward row brings forward what came before the start date; the
        // running balance leaves it out.
        QTest::newRow("after the carry-forward date") << QDate(2026, 1, 2) << true << false
                                                      << QList<Row>{{" Nakli Yekün", 160, 0},
                                                                    {"Yurt İçi Satış Faturası", 54, 54},
                                                                    {"Gelen Havale", -30, 24},
                                                                    {"Yurt İçi Satış Faturası", 20, 44}};
        // No carry-forward date: the carry-forward row shows, after the "Cari Devir" rows.
        QTest::newRow("no carry-forward date") << QDate(2026, 1, 1) << false << false
                                               << QList<Row>{{"Cari Devir", 100, 100},
                                                             {" Nakli Yekün", 60, 100},
                                                             {"Yurt İçi Satış Faturası", 54, 154},
                                                             {"Gelen Havale", -30, 124},
                                                             {"Yurt İçi Satış Faturası", 20, 144}};
        // Movement 7 is the one movement in TL2. It is a credit, so both the amount and the
        // running balance are -11, and no carry-forward row is expected, as no TL2 movement is
        // older than the start date.
        QTest::newRow("TL2 with the marker")
            << QDate(2026, 1, 2) << true << true << QList<Row>{{"Gelen Havale", -11, -11}};
    }

    void statementRows()
    {
        QFETCH(QDate, start);
        QFETCH(bool, carryForwardDateKnown);
        QFETCH(bool, marker);
        QFETCH(QList<Row>, expected);
        if (!carryForwardDateKnown)
            s->exec(QStringLiteral("UPDATE FIRMA SET DEVIRTARIHI=NULL"));
        // The form is new for each data row, so one toggle always goes from TL to TL2.
        if (marker)
            form->toggleCurrencyMarker();
        list(start, QDate(2026, 3, 15));
        // The date is restored for every data row, changed or not, and before the first check,
        // because a failing QCOMPARE leaves the function.
        s->exec(QStringLiteral("UPDATE FIRMA SET DEVIRTARIHI='2026-01-01 00:00:00'"));
        const QList<Row> actual = rows();
        // The sizes are compared first; the loop below indexes both lists by the expected count.
        QCOMPARE(actual.size(), expected.size());
        for (int i = 0; i < expected.size(); ++i) {
            QCOMPARE(actual[i].type, expected[i].type);
            QCOMPARE(actual[i].amount, expected[i].amount);
            QCOMPARE(actual[i].balance, expected[i].balance);
        }
        QCOMPARE(form->grid()->rowCount(), expected.size());
    }

    // The total is that of the invoice headers: 1000 + 234.5 = 1234.5. The two sales invoices on
    // the statement come to 54 + 20 = 74 as movements, so a sum over the listed rows would not
    // give this text.
    void statusBarShowsTheInvoiceTotal()
    {
        list(QDate(2026, 1, 1), QDate(2026, 3, 15));
        QCOMPARE(form->statusText()->text(), QStringLiteral("Yıl içindeki toplam fatura tutarı : 1234,50"));
    }

    void f11TogglesTheCurrencyMarker()
    {
        // Key presses depend on the focus, and a widget gets the focus only in an active window,
        // hence the wait before setFocus().
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->startDateBox()->setFocus();
        QTest::keyClick(form->startDateBox(), Qt::Key_F11);
        // F11 alone and Shift+F11 have to leave the currency at TL. Had just one of them toggled
        // it, the check on the next line would find TL2.
        QTest::keyClick(form->startDateBox(), Qt::Key_F11, Qt::ShiftModifier);
        QCOMPARE(form->currencyCode(), QStringLiteral("TL"));
        QTest::keyClick(form->startDateBox(), Qt::Key_F11, Qt::AltModifier);
        QCOMPARE(form->currencyCode(), QStringLiteral("TL2"));
        QVERIFY(form->currencyMarker()->isVisible());
        QCOMPARE(form->currencyMarker()->palette().color(QPalette::WindowText), QColor(0, 128, 0));
        QVERIFY(form->currencyMarker()->geometry().left() > form->pdfButton()->geometry().right());
    }

    void detailsOpenTheLinesOfADomesticSalesInvoiceOnly()
    {
        list(QDate(2026, 1, 2), QDate(2026, 3, 15));
        int dialogs = 0;
        QStringList seen;
        // Looks through the top-level windows for an open details dialog, notes its row count,
        // totals and first price, and closes it. The values have to be read here, while the dialog
        // still exists.
        auto inspect = [&] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<TFatDetay*>(window); dialog && dialog->isVisible()) {
                    ++dialogs;
                    DataGrid* grid = dialog->grid();
                    seen << QString::number(grid->rowCount()) << grid->summaryText("HAR_TUTAR")
                         << grid->summaryText("HAR_ISKONTOLAR_TOPLAMI")
                         << grid->summaryText("SATIR_GENEL_TOPLAM") << grid->cellText(0, "HAR_FIYAT");
                    dialog->close();
                }
        };
        form->DetaylarClick(rowOf(QStringLiteral(" Nakli Yekün")));
        form->DetaylarClick(rowOf(QStringLiteral("Gelen Havale")));
        QCOMPARE(dialogs, 0);
        // DetaylarClick() does not return while the dialog is open, so the inspection is queued
        // first and runs from the dialog's own event loop. Queued after the call, it would never
        // get to close the dialog.
        QTimer::singleShot(0, inspect);
        form->DetaylarClick(rowOf(QStringLiteral("Yurt İçi Satış Faturası")));
        QCOMPARE(dialogs, 1);
        // The figures of the invoice's two lines: 30 + 20 = 50 as amount, 3 + 2 = 5 as discount,
        // 32.4 + 21.6 = 54 in total, and 10 as the price of the first line.
        QCOMPARE(seen, (QStringList{"2", "50,00", "5,00", "54,00", "10,00"}));
        // The lines stay linked: another invoice row refetches them.
        form->EkstreTL->setCurrentRow(form->EkstreTL->recordCount() - 1);
        // The last row is movement 8, a sales invoice whose owner is -1. No STK_FIS_HAR row
        // belongs to it, so the refetched lines are none.
        QCOMPARE(form->FatHarEkstre->recordCount(), 0);
    }

    void invoiceRowsArePaintedAndDetailsShowAPointingHand()
    {
        list(QDate(2026, 1, 2), QDate(2026, 3, 15));
        GridView* view = form->grid()->view();
        const int invoice =
            form->grid()->currentGridRow() >= 0 ? rowOf(QStringLiteral("Yurt İçi Satış Faturası")) : -1;
        const int payment = rowOf(QStringLiteral("Gelen Havale"));
        // The current row is moved to the carry-forward row before the picture is taken, so that
        // the highlight of a current row does not cover the colours of the two rows compared.
        form->EkstreTL->setCurrentRow(0);
        const QImage picture = view->viewport()->grab().toImage();
        auto cellColour = [&](int row) {
            const QRect cell =
                view->visualRect(view->model()->index(row, form->grid()->columnIndex("HAR_EVRAK_NO")));
            // The pixel lies 2 to the right of the cell's left edge and halfway down, inside the
            // cell and off its border, where the row's background shows.
            return picture.pixelColor(cell.left() + 2, cell.center().y());
        };
        QCOMPARE(cellColour(invoice), QColor(255, 240, 245));
        QVERIFY(cellColour(payment) != QColor(255, 240, 245));

        // Sends the move event straight to the viewport, so the real pointer of the machine plays
        // no part, and returns the cursor shape the view has set by then. The row used is the
        // payment: its details cell shows the hand too, although clicking it opens no dialog.
        auto moveTo = [&](const QString& key) {
            const QPoint at =
                view->visualRect(view->model()->index(payment, form->grid()->columnIndex(key))).center();
            QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &move);
            return view->viewport()->cursor().shape();
        };
        QCOMPARE(moveTo("DETAYLAR"), Qt::PointingHandCursor);
        QCOMPARE(moveTo("HAR_IZAH"), Qt::ArrowCursor);
    }

    void summaryStatementAsPdf()
    {
        B2B_NEEDS_HOST_TOOLS();
        list(QDate(2026, 1, 2), QDate(2026, 3, 15));
        const QString path = files.filePath("ozet.pdf");
        exportVia(form->pdfButton(), 1, path);
        // The save question comes first and its recorded text is the file filter; the confirmation
        // with the path comes last.
        QCOMPARE(messages->shown.first().text, QStringLiteral("PDF Dosyası|*.pdf"));
        QCOMPARE(messages->lastText(), QStringLiteral("Dosyanız %1 yoluna kaydedildi").arg(path));
        const QString text = tool("pdftotext", {"-layout", path, "-"});
        // The totals include the carry-forward row: debit 160 + 54 + 20 = 234, credit 30, balance
        // 204. The count of 4 includes it as well, next to two invoices and one payment.
        for (const QString& expected :
             {QStringLiteral("Nakli Yekün"), QStringLiteral("Gelen Havale"), QStringLiteral("10.01.2026"),
              QStringLiteral("AÇIKLAMA 4"), QStringLiteral("İşlem Sayısı : 4"), QStringLiteral("Toplam Borç"),
              QStringLiteral("Toplam Alacak"), QStringLiteral("234,00"), QStringLiteral("30,00"),
              QStringLiteral("204,00")})
            QVERIFY2(text.contains(expected), qPrintable(expected + "\n" + text));
        // The amount column is declared but never printed.
        QVERIFY(!text.contains(QStringLiteral("Tutar")));
    }

    void detailedStatementColoursInvoiceRowsAndPrintsTheirLines()
    {
        B2B_NEEDS_HOST_TOOLS();
        list(QDate(2026, 1, 2), QDate(2026, 3, 15));
        const QString path = files.filePath("detay.pdf");
        exportVia(form->pdfButton(), 0, path);
        QCOMPARE(messages->lastText(), QStringLiteral("Dosyanız %1 yoluna kaydedildi").arg(path));
        // The detailed export leaves the lines without a master, so a later change of the current
        // row no longer refetches them. After DetaylarClick() they stay linked.
        QVERIFY(form->FatHarEkstre->master() == nullptr);
        const QString text = tool("pdftotext", {"-layout", path, "-"});
        QVERIFY2(text.contains(QStringLiteral("Ürün Kodu")) && text.contains(QStringLiteral("Net Tutar")),
                 qPrintable(text));
        // Movement 8 has no lines, yet its row still prints the line header, which makes the count
        // 2.
        QCOMPARE(text.count(QStringLiteral("Ürün Kodu")), 2); // the two invoice rows
        QVERIFY(text.contains(QStringLiteral("32,40")));      // a line's net amount
        QVERIFY(text.contains(QStringLiteral("35,40")));      // a line's amount with VAT

        // Draws the first page at 50 pixels to the inch. pdftoppm appends the page number to the
        // name it is given, hence "detay-1.png" below.
        tool("pdftoppm", {"-r", "50", "-f", "1", "-l", "1", "-png", path, files.filePath("detay")});
        const QImage page(files.filePath("detay-1.png"));
        QVERIFY(!page.isNull());
        // Turns millimetres on the page into pixels: at 50 pixels to 25.4 mm, the point (160, 31)
        // is pixel (315, 61). A change of the resolution above has to be made here and in the
        // border scan too.
        auto at = [&](double xMm, double yMm) {
            return page.pixelColor(qRound(xMm / 25.4 * 50), qRound(yMm / 25.4 * 50));
        };
        // Title 6 mm and column header 6 mm under the 10 mm margin: row 1 (the carry-forward row)
        // spans 22-28 mm, row 2 (the invoice) 28-34 mm, its line header 34-40.4, two lines to 52.4,
        // then the payment row 52.4-58.4 mm.
        QVERIFY(at(160, 25) != QColor(250, 128, 114));
        QCOMPARE(at(160, 31), QColor(250, 128, 114));
        // 44 mm down is inside the first invoice line, which runs from 40.4 to 46.4 mm and has a
        // colour other than that of the invoice row above it.
        QCOMPARE(at(120, 44), QColor(255, 228, 196));
        QVERIFY(at(160, 55) != QColor(250, 128, 114));
        // The invoice row's border is dashed: along its top edge the line has gaps.
        int ink = 0, gaps = 0;
        // Walks the invoice row's top edge from 100 to 180 mm, pixels 197 to 353 at height 55.
        // Dark pixels count as ink. The row's own colour has a lightness of 182, so it counts as a
        // gap. A solid border would leave no gaps and a missing one no ink, so more than 10 of
        // each are asked for.
        for (int x = qRound(100 / 25.4 * 50); x < qRound(180 / 25.4 * 50); ++x) {
            const QColor c = page.pixelColor(x, qRound(28 / 25.4 * 50));
            (c.lightness() < 120 ? ink : gaps)++;
        }
        QVERIFY2(ink > 10 && gaps > 10, qPrintable(QStringLiteral("%1 %2").arg(ink).arg(gaps)));
    }

    void summaryStatementAsExcel_data() { workbookFormats(); }

    void summaryStatementAsExcel()
    {
        B2B_NEEDS_HOST_TOOLS();
        QFETCH(QString, extension);
        QFETCH(QString, filter);
        list(QDate(2026, 1, 2), QDate(2026, 3, 15));
        const QString path = files.filePath("ozet." + extension);
        exportVia(workbookButton(extension), 1, path);
        QCOMPARE(messages->shown.first().text, filter);
        const Sheet sheet = readSheet(path);
        QCOMPARE(sheet.sheets, 1);
        for (const QStringList& row : sheet.rows)
            QVERIFY2(!row.join(QString()).isEmpty(), "empty row");
        // The print area has to cover exactly the rows and columns read back, starting at the
        // first cell, so nothing is cut off and no blank page is added.
        QCOMPARE(sheet.printArea,
                 QStringLiteral("0:%1:0:%2").arg(sheet.rows.size()).arg(sheet.rows.value(0).size()));
        // Columns are found by their captions and not by fixed positions, so the test holds when
        // columns move, as long as each value stays under its heading.
        const int heading = sheet.rowWith("t:Evrak Tipi");
        const QStringList& captions = sheet.rows.value(heading);
        const int payment = sheet.rowWith("t:Gelen Havale");
        QVERIFY(heading >= 0 && payment > heading);
        // Each value under its own heading: text, date and amounts as numbers.
        QCOMPARE(sheet.at(payment, captions.indexOf("t:Evrak Tipi")), QString("t:Gelen Havale"));
        QCOMPARE(sheet.at(payment, captions.indexOf("t:Evrak No")), QString("t:E4"));
        QCOMPARE(sheet.at(payment, captions.indexOf("t:Evrak Tarihi")), QString("d:01.02.2026"));
        QCOMPARE(sheet.at(payment, captions.indexOf("t:Evrak Açıklaması")), QString("t:AÇIKLAMA 4"));
        QCOMPARE(sheet.at(payment, captions.indexOf("t:Alacak")), QString("n:30.0"));
        // The running balance leaves out the carry-forward row: 54 - 30 = 24.
        QCOMPARE(sheet.at(payment, captions.indexOf("t:Bakiye")), QString("n:24.0"));
        const int last = sheet.rowWith("t:E8");
        QCOMPARE(sheet.at(last, captions.indexOf("t:Evrak Açıklaması")), "t:" + TurkishText);
        QCOMPARE(sheet.at(last, captions.indexOf("t:Evrak Tarihi")), QString("d:15.03.2026"));
        QCOMPARE(sheet.at(last, captions.indexOf("t:Borç")), QString("n:20.0"));
        QVERIFY(sheet.rowWith("t:İşlem Sayısı :") >= 0);
        // The count is a number in the cell to the right of its label. It is 4 because the
        // carry-forward row is counted.
        QCOMPARE(sheet.at(sheet.rowWith("t:İşlem Sayısı :"), 1), QString("n:4.0"));
    }

    // The detailed statement as a spreadsheet: the invoice lines in columns of their own, so
    // that the statement's columns hold the statement's values only and add up to its totals.
    void detailedStatementAsExcelLinesUpByHeading_data() { workbookFormats(); }

    void detailedStatementAsExcelLinesUpByHeading()
    {
        B2B_NEEDS_HOST_TOOLS();
        QFETCH(QString, extension);
        list(QDate(2026, 1, 2), QDate(2026, 3, 15));
        const QString path = files.filePath("detay." + extension);
        exportVia(workbookButton(extension), 0, path);
        QCOMPARE(messages->lastText(), QStringLiteral("Dosyanız %1 yoluna kaydedildi").arg(path));
        const Sheet sheet = readSheet(path);
        const int heading = sheet.rowWith("t:Evrak Tipi");
        const int lineHeading = sheet.rowWith("t:Ürün Kodu");
        QVERIFY(heading >= 0 && lineHeading > heading);
        // Column numbers by caption: the seven of the statement come from its heading row, the
        // seven of the invoice lines from the first line heading.
        QMap<QString, int> column;
        for (const QString& caption : QStringList{"Evrak Tipi", "Evrak No", "Evrak Tarihi",
                                                  "Evrak Açıklaması", "Borç", "Alacak", "Bakiye"})
            column[caption] = int(sheet.rows[heading].indexOf("t:" + caption));
        for (const QString& caption :
             QStringList{"Ürün Kodu", "Ürün Adı", "Miktar", "Fiyat", "Tutar", "İskonto", "Net Tutar"})
            column[caption] = int(sheet.rows[lineHeading].indexOf("t:" + caption));
        const QList<int> used = column.values();
        QVERIFY2(!used.contains(-1),
                 qPrintable(sheet.rows[heading].join('|') + "\n" + sheet.rows[lineHeading].join('|')));
        // Two captions sharing a column would make the set smaller than 14. That would mean
        // invoice lines mixed into a statement column, whose sum would then no longer match the
        // totals.
        QCOMPARE(QSet<int>(used.cbegin(), used.cend()).size(), 14);

        // The invoice of 10 January with its two lines under it.
        const int invoice = sheet.rowWith("t:E3");
        QVERIFY(invoice > heading);
        QCOMPARE(sheet.at(invoice, column["Evrak No"]), QString("t:E3"));
        QCOMPARE(sheet.at(invoice, column["Evrak Tarihi"]), QString("d:10.01.2026"));
        QCOMPARE(sheet.at(invoice, column["Borç"]), QString("n:54.0"));
        // The row after the invoice holds the line heading, so the lines themselves start at
        // invoice + 2. "Tutar" is the amount with VAT, 30 + 5.4 = 35.4, while "Net Tutar" also
        // takes off the discount of 3.
        QCOMPARE(sheet.at(invoice + 2, column["Tutar"]), QString("n:35.4"));
        QCOMPARE(sheet.at(invoice + 2, column["Net Tutar"]), QString("n:32.4"));
        QCOMPARE(sheet.at(invoice + 3, column["Net Tutar"]), QString("n:21.6"));
        QCOMPARE(sheet.at(invoice + 2, column["Borç"]), QString());

        // The debit column sums to "Toplam Borç", the credit column to "Toplam Alacak".
        const int totals = sheet.rowWith("t:Toplam Borç");
        QVERIFY(totals > invoice);
        QCOMPARE(sheet.at(totals, column["Alacak"]), QString("t:Toplam Alacak"));
        QCOMPARE(sheet.at(totals, column["Bakiye"]), QString("t:Bakiye"));
        for (const QString caption : {"Borç", "Alacak"}) {
            double sum = 0;
            // The sum runs from below the heading to above the totals. Texts and blank cells read
            // as NaN and are left out, so only the numbers a spreadsheet's own sum would add are
            // counted. The totals stand one row below their captions, at totals + 1.
            for (int row = heading + 1; row < totals; ++row)
                if (const double value = numberIn(sheet.at(row, column[caption])); !qIsNaN(value))
                    sum += value;
            QCOMPARE(numberIn(sheet.at(totals + 1, column[caption])), sum);
        }
        QCOMPARE(numberIn(sheet.at(totals + 1, column["Borç"])), 234.0);
        QCOMPARE(numberIn(sheet.at(totals + 1, column["Bakiye"])), 204.0);
    }

    // 40,000 movements: more printed pages than a sheet keeps page breaks for, written without an
    // error; the amounts stored to the cent however the running balance adds up.
    void longStatementAsExcel()
    {
        B2B_NEEDS_HOST_TOOLS();
        // Writes ids 800001 to 840000, below the other rows, all on one day in 2025 when the
        // customer has no other movement. Odd numbers are credits and even ones debits. The
        // amounts run from 0.01 to 1000.00; number 1 gives 79.19 + 0.01 = 79.20. Adding up so many
        // cent values as doubles is what would bring stray decimals into the balance.
        s->exec(QStringLiteral(
                    "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < 40000) "
                    "INSERT INTO CARI_HAREKET (ID, CARIID, BOLUMID, OWNERID, FISTIPINDEX, FISTIPI, EVRAKNO, "
                    "TARIH, "
                    "ISLEMTIPINDEX, DOVIZKODU, TUTAR, IZAH, SUBEID) SELECT 800000 + I, :C, 13130, -1, 11, "
                    "'Gelen Havale', 'U' || I, '2025-06-01 00:00:00', I % 2, 'TL', (I * 7919 % 100000) / "
                    "100.0 + 0.01, "
                    "'UZUN ' || I, 1 FROM N"),
                {{"C", Customer}});
        list(QDate(2025, 6, 1), QDate(2025, 6, 1));
        const int listed = form->EkstreTL->recordCount();
        const QString path = files.filePath("uzun.xls");
        exportVia(form->excelButton(), 1, path);
        // The rows are removed before any check, so a failing one cannot leave 40,000 movements in
        // the shared tables. That is also why the number listed is taken before the export.
        s->exec(QStringLiteral("DELETE FROM CARI_HAREKET WHERE ID > 800000 AND ID <= 840000"));
        QCOMPARE(listed, 40000);
        QCOMPARE(messages->lastText(), QStringLiteral("Dosyanız %1 yoluna kaydedildi").arg(path));

        const Sheet sheet = readSheet(path);
        // With more pages than the format has room for, the sheet is expected to hold no page
        // breaks at all, not just the first part of them.
        QVERIFY(sheet.breaks.isEmpty());
        QCOMPARE(sheet.printArea,
                 QStringLiteral("0:%1:0:%2").arg(sheet.rows.size()).arg(sheet.rows.value(0).size()));
        const int heading = sheet.rowWith("t:Evrak Tipi");
        const int balance = int(sheet.rows.value(heading).indexOf("t:Bakiye"));
        const int number = int(sheet.rows.value(heading).indexOf("t:Evrak No"));
        QVERIFY(balance >= 0 && number >= 0);
        int movements = 0;
        for (const QStringList& row : sheet.rows) {
            // Document numbers starting with "U" mark the movements; headings and totals are
            // passed over.
            if (!row.value(number).startsWith("t:U"))
                continue;
            ++movements;
            const QString amount = row.value(balance);
            // Python writes the shortest text that gives the same double, so a value stored to the
            // cent has at most two digits after the point. One like 79.20000000000002 would fail
            // here.
            QVERIFY2(amount.startsWith("n:") && amount.section(u'.', 1).size() <= 2, qPrintable(amount));
        }
        QCOMPARE(movements, 40000);
    }

    void cancelledSaveWritesNothingAndSaysNothing()
    {
        list(QDate(2026, 1, 2), QDate(2026, 3, 15));
        const QString path = files.filePath("ilk.pdf");
        // One export is saved first, so the folder holds a known file. clear() then drops the
        // messages, and no path is given after it, so the save questions that follow count as
        // cancelled.
        exportVia(form->pdfButton(), 1, path);
        messages->clear();
        const QStringList before = QDir(files.path()).entryList(QDir::Files);
        for (int item : {0, 1})
            for (QToolButton* button : {form->excelButton(), form->pdfButton(), form->xlsxButton()})
                button->menu()->actions().at(item)->trigger();
        // Three buttons with two items each ask six times. As all six messages are save questions,
        // neither a confirmation nor an error followed a cancelled one.
        QCOMPARE(messages->shown.size(), 6);
        for (const auto& shown : messages->shown)
            QCOMPARE(shown.kind, QStringLiteral("save"));
        QCOMPARE(QDir(files.path()).entryList(QDir::Files), before);
    }

    void existingFileIsOverwrittenAndFailuresShowTheErrorBoxOnly()
    {
        list(QDate(2026, 1, 2), QDate(2026, 3, 15));
        const QString path = files.filePath("var.xls");
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski");
        old.close();
        exportVia(form->excelButton(), 1, path);
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.read(4), QByteArray("\xD0\xCF\x11\xE0")); // a compound document now
        old.close();

        // A plain file stands where the path needs a folder, so the file cannot be created
        // whatever rights the user running the test has.
        QFile notAFolder(files.filePath("klasor-degil"));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        messages->clear();
        exportVia(form->pdfButton(), 1, files.filePath("klasor-degil/rapor.pdf"));
        // Just the save question and the error: a failed export must not also report the file as
        // saved.
        QCOMPARE(messages->shown.size(), 2);
        QCOMPARE(messages->shown.last().kind, QStringLiteral("error"));
        QVERIFY(messages->lastText().contains(QStringLiteral("yazılamadı")));
    }

    void unreachableErpIsRetriedWithPausesThenReported()
    {
        TDM& dm = s->dm();
        // Reopening is switched off before the connection is closed and is switched on again only
        // after the working string is back, so that nothing reopens the connection in between.
        dm.ErpConnection->setReopenAfterDisconnect(false);
        dm.ErpConnection->close();
        const QString working = dm.ErpConnection->connectionString();
        // The folder "yok" does not exist inside the temporary folder, so the database file can be
        // neither opened nor created and each attempt fails.
        dm.ErpConnection->setConnectionString(
            QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=%1").arg(files.filePath("yok/yok.db")));
        QStringList notices;
        // Three attempts with a first pause of 20 ms. The second pause is twice as long, so a run
        // that gives up takes at least 20 + 40 = 60 ms.
        ConnectionCheck check(dm, 3, 20);
        check.setRetryNotice([&](int attempt, int attempts) {
            notices << QStringLiteral("%1/%2").arg(attempt).arg(attempts);
        });
        QElapsedTimer clock;
        clock.start();
        try {
            check.run();
            QFAIL("no error");
        } catch (const DatabaseError& error) {
            QVERIFY(error.message().startsWith(QStringLiteral("ERP veritabanına ulaşılamıyor.")));
        }
        QVERIFY(clock.elapsed() >= 60); // 20 ms, then 40 ms
        // The notice comes before the second and third attempts, not before the first.
        QCOMPARE(notices, (QStringList{"2/3", "3/3"}));
        // The session is shared, so the working connection is put back, and a last check proves
        // that it opens again.
        dm.ErpConnection->close();
        dm.ErpConnection->setConnectionString(working);
        dm.ErpConnection->setReopenAfterDisconnect(true);
        ConnectionCheck(dm).run();
        QVERIFY(dm.ErpConnection->isOpen());
    }
};

// Makes the QApplication and runs the private slots in the order of their declaration. The class
// is declared in a .cpp file with Q_OBJECT, so the .moc file has to be included after it.
QTEST_MAIN(TestStatement)
#include "tst_statement.moc"
