// The dealer's account over a stand-in whose demo dealer has 100,000 movements and a second
// customer 10,000:
//   1. listing the 100,000 movements on the statement screen until the grid has painted, against
//      the ZEP_EKSTRE body run raw through the SQLite C API (every row stepped and copied);
//   2. the summary statement of 10,000 rows to PDF through the report engine, against the same
//      texts, boxes and lines drawn straight onto Qt's PDF writer;
//   3. the same 10,000 rows to .xls through the engine, against the same cells written raw;
//   4. the same to .xlsx, against the same cells written straight through libxlsxwriter.
// Every figure is a ratio of the best runs of each side in this process; the absolute times
// and the peak memory are printed too.
//
//   bench_statement [movements] [database file]
#include "benchsupport.h"
#include "datagrid.h"
#include "displayformat.h"
#include "extreform.h"
#include "gridview.h"
#include "money.h"
#include "reportpdf.h"
#include "reportxls.h"
#include "standinfunctions.h"
#include "standingenerator.h"
#include "statementreports.h"
#include "tdm.h"
#include "xlsworkbook.h"

#include <QBuffer>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextStream>
#include <sqlite3.h>
#include <xlsxwriter.h>

namespace {

// The period on the screen and in the raw parameters. addMovements has '2026-01-01' written into
// its SQL, so the year must change in both places or the generated rows fall outside the period.
const QDate Start(2026, 1, 1);
const QDate End(2026, 12, 31);

// Movements of one customer spread over the year: invoices, transfers and cash payments.
void addMovements(sqlite3* db, int customer, int count)
{
    // The four CASE expressions share I % 3 and must agree: 0 is an invoice, 1 a transfer, 2 a
    // cash receipt. Row 5 is a cash receipt of 100 + 5 + 5 / 4.0 = 106.25. The day offset
    // multiplies before the integer division: with 10,000 rows the last one gets 9999 * 365 /
    // 10000 = 364 days, which is 31 December. count is also the divisor, so it must be at least 1.
    const QByteArray sql =
        "WITH RECURSIVE N(I) AS (SELECT 1 UNION ALL SELECT I + 1 FROM N WHERE I < " +
        QByteArray::number(count) +
        ") INSERT INTO CARI_HAREKET (CARIID, BOLUMID, OWNERID, FISTIPINDEX, FISTIPI, EVRAKNO, TARIH, "
        "ISLEMTIPINDEX, "
        "DOVIZKODU, TUTAR, IZAH, SUBEID) SELECT " +
        QByteArray::number(customer) +
        ", CASE I % 3 WHEN 0 THEN 12700 WHEN 1 THEN 13130 ELSE 13100 END, I, CASE I % 3 WHEN 0 THEN 20 WHEN "
        "1 "
        "THEN 11 ELSE 10 END, CASE I % 3 WHEN 0 THEN 'Yurt İçi Satış Faturası' WHEN 1 THEN 'Gelen Havale' "
        "ELSE "
        "'Kasa Tahsilat Fişi' END, 'BN' || I, date('2026-01-01', '+' || ((I - 1) * 365 / " +
        QByteArray::number(count) +
        ") || ' days') || ' 00:00:00', CASE I % 3 WHEN 0 THEN 0 ELSE 1 END, 'TL', 100 + I % 997 + (I % 7) / "
        "4.0, "
        "'HAREKET AÇIKLAMASI ' || I, 1 FROM N";
    char* error = nullptr;
    // A failed insert ends the process, so the error text needs no sqlite3_free.
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK)
        qFatal("%s", error);
}

// The work of the child process started with --generate. The generator is asked for no movements
// because addMovements writes them afterwards, for two customers only; its exit code 0 is what the
// parent checks.
int generate(const QString& path, int movements)
{
    StandInOptions options;
    options.products = 300;
    options.customers = 6;
    options.movements = 0;
    const DemoDealer demo = createStandIn(path, options);
    sqlite3* db = nullptr;
    sqlite3_open(path.toUtf8().constData(), &db);
    // Both bulk inserts share one transaction, so the movements of the two customers are committed
    // together.
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    addMovements(db, demo.id, movements);
    sqlite3_stmt* other = nullptr;
    // The second customer is the one with the lowest ID besides the demo dealer. main finds it
    // again by the same rule before the export measurements, so the two queries must stay alike.
    sqlite3_prepare_v2(db, "SELECT MIN(ID) FROM CARI WHERE ID <> ?1", -1, &other, nullptr);
    sqlite3_bind_int(other, 1, demo.id);
    sqlite3_step(other);
    addMovements(db, sqlite3_column_int(other, 0), 10000);
    // The ID had to be read from the current row before this. A statement left unfinalized would
    // also make sqlite3_close refuse to close the connection.
    sqlite3_finalize(other);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return 0;
}

// Makes the customer matching the condition the current one by reopening Cari. The condition goes
// into the SQL as it stands, so it must be a complete expression with its own quoting.
// statementValues reads its code and title from this record.
void signIn(TDM& dm, const QString& condition)
{
    dm.Cari->close();
    dm.Cari->setSql(QStringLiteral("Select * from CARI where ") + condition);
    dm.Cari->open();
}

// Returns the nanoseconds from the query command to the painted grid, and the row count through
// rows. The count is read after the clock has stopped.
qint64 listOnScreen(TExtreForm& form, int* rows)
{
    QElapsedTimer clock;
    clock.start();
    form.SorgulaClick();
    // repaint() paints before it returns. update() would only queue a paint event, and the
    // painting would fall outside the measured time.
    form.grid()->view()->viewport()->repaint();
    const qint64 elapsed = clock.nsecsElapsed();
    *rows = form.grid()->rowCount();
    return elapsed;
}

// Parameters for the raw run of ZEP_EKSTRE. The keys are lower case without the '@', because
// runProcedureRaw looks them up that way and binds NULL for a name it does not find. signIn must
// have opened the customer first. The dates are text with a midnight time, the same form
// addMovements stores in TARIH.
QHash<QByteArray, QVariant> statementValues(TDM& dm)
{
    const QString start = Start.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
    const QString code = dm.Cari->field(QStringLiteral("KOD")).asString();
    const QString title = dm.Cari->field(QStringLiteral("ADI")).asString();
    return {{"t1", start},  {"t2", start},  {"ck1", code},
            {"ca1", title}, {"ck2", code},  {"ca2", title},
            {"dk1", "TL"},  {"tt1", start}, {"tt2", End.toString(QStringLiteral("yyyy-MM-dd 00:00:00"))},
            {"dk2", "TL"}};
}

// The summary statement's texts, boxes and lines, placed by hand on Qt's PDF writer.
qint64 pdfRaw(Dataset* rows, QByteArray* pdf)
{
    QElapsedTimer clock;
    clock.start();
    QBuffer buffer(pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(600);
    // A4 landscape is 297 x 210 mm, and margins of 10 mm leave 277 x 190 mm. These are the frame
    // width and the page limit used below. The layout is set before the painter starts so that the
    // first page has it too.
    writer.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(10, 10, 10, 10)));
    QPainter painter(&writer);
    // Painter units per millimetre at 600 dpi, about 23.6. All positions below are in millimetres
    // from the corner inside the margins.
    const double mm = 600 / 25.4;
    auto box = [mm](double x, double y, double w, double h) {
        return QRectF(x * mm, y * mm, w * mm, h * mm);
    };
    QFont plain(QStringLiteral("Arial"));
    plain.setPointSizeF(9);
    QFont bold = plain;
    bold.setBold(true);
    const QString amount = QStringLiteral("%2.2n");
    const int count = rows->recordCount();
    double y = 0;
    // Draws the captions at the current y and moves y down by 6 mm; y is captured by reference, so
    // the next row follows directly. It leaves the bold font set, which is why each row sets the
    // plain one again.
    auto header = [&] {
        painter.setFont(bold);
        const struct
        {
            double x, w;
            const char* text;
            Qt::Alignment align;
        } captions[] = {
            {1, 35, "Evrak Tipi", Qt::AlignHCenter},    {37, 23, "Evrak No", Qt::AlignHCenter},
            {60, 23, "Evrak Tarihi", Qt::AlignHCenter}, {83, 39, "Evrak Açıklaması", Qt::AlignHCenter},
            {190, 26, "Borç", Qt::AlignRight},          {216, 21, "Alacak", Qt::AlignRight},
            {256, 21, "Bakiye", Qt::AlignRight}};
        for (const auto& c : captions)
            painter.drawText(box(c.x, y, c.w, 5), int(c.align), QString::fromUtf8(c.text));
        y += 6;
    };
    painter.setFont(bold);
    painter.drawText(box(0, 0, 25, 5), Qt::AlignHCenter,
                     QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    y = 6;
    header();
    double debit = 0, credit = 0;
    for (int row = 0; row < count; ++row) {
        // A row is 6 mm high and must end within 190 mm. The first page starts its rows at 12 and
        // takes 29, the last one at 180; later pages start at 6 and take 30. 10,000 rows therefore
        // fill 334 pages.
        if (y + 6 > 190) {
            writer.newPage();
            y = 0;
            header();
        }
        painter.setFont(plain);
        // The wide pen is for the frame and the column lines only.
        painter.setPen(QPen(Qt::black, 0.35 * mm));
        painter.drawRect(box(0, y, 277, 6));
        for (double x : {36.0, 60.0, 83.0, 190.0, 216.3, 237.0})
            painter.drawLine(QPointF(x * mm, y * mm), QPointF(x * mm, (y + 6) * mm));
        // Setting a plain colour brings the pen back to a width of 1. The last row leaves this pen
        // behind, so the totals box is drawn with it.
        painter.setPen(Qt::black);
        const double d = rows->valueAt(row, QStringLiteral("HAR_TUTAR_BORC_YEREL")).toDouble();
        const double c = rows->valueAt(row, QStringLiteral("HAR_TUTAR_ALACAK_YEREL")).toDouble();
        // The totals are summed while drawing, so the rows are read only once. The closing balance
        // is debit minus credit and does not come from the KUMULATIF column.
        debit += d;
        credit += c;
        painter.drawText(box(0, y + 0.5, 36, 5), Qt::AlignLeft,
                         rows->valueAt(row, QStringLiteral("HAR_FIS_TIPI")).toString());
        painter.drawText(box(36, y + 0.5, 24, 5), Qt::AlignLeft,
                         rows->valueAt(row, QStringLiteral("HAR_EVRAK_NO")).toString());
        painter.drawText(box(60, y + 0.5, 23, 5), Qt::AlignLeft,
                         DisplayFormat::formatValue(QStringLiteral("dd.mm.yyyy"),
                                                    rows->valueAt(row, QStringLiteral("HAR_ISLEM_TARIHI"))));
        painter.drawText(box(83, y + 0.5, 107, 5), Qt::AlignLeft,
                         rows->valueAt(row, QStringLiteral("HAR_IZAH")).toString());
        painter.drawText(box(190, y + 0.5, 26, 5), Qt::AlignRight, DisplayFormat::formatPrintf(amount, d));
        painter.drawText(box(216.2, y + 0.5, 20, 5), Qt::AlignRight, DisplayFormat::formatPrintf(amount, c));
        painter.drawText(
            box(256, y + 0.5, 21, 5), Qt::AlignRight,
            DisplayFormat::formatPrintf(amount, rows->valueAt(row, QStringLiteral("KUMULATIF")).toDouble()));
        y += 6;
    }
    // The totals box reaches down to y + 16, so the block is kept whole: if 17 mm do not fit, it
    // moves to a new page, without captions.
    if (y + 17 > 190) {
        writer.newPage();
        y = 0;
    }
    painter.setFont(bold);
    painter.drawText(box(1, y + 1, 23, 5), Qt::AlignLeft, QStringLiteral("İşlem Sayısı :"));
    painter.drawText(box(25, y + 1, 13, 5), Qt::AlignLeft, QString::number(count));
    painter.drawRect(box(190, y + 2, 87, 14));
    painter.drawText(box(191, y + 10, 23, 5), Qt::AlignHCenter, DisplayFormat::formatPrintf(amount, debit));
    painter.drawText(box(216, y + 10, 24, 5), Qt::AlignHCenter, DisplayFormat::formatPrintf(amount, credit));
    painter.drawText(box(252, y + 10, 25, 5), Qt::AlignHCenter,
                     DisplayFormat::formatPrintf(amount, debit - credit));
    // Ending the painter completes the PDF in the buffer. Left to the destructor, that work would
    // happen after the clock is read.
    painter.end();
    return clock.nsecsElapsed();
}

// The statement's text and amount fields, as the raw workbooks write them.
const QStringList TextFields{QStringLiteral("HAR_FIS_TIPI"), QStringLiteral("HAR_EVRAK_NO")};
// The order within these lists is the column order. Both raw workbooks write the two text fields,
// the date, the description and then the three amounts, so the amounts land in columns 4 to 6.
const QStringList AmountFields{QStringLiteral("HAR_TUTAR_BORC_YEREL"),
                               QStringLiteral("HAR_TUTAR_ALACAK_YEREL"), QStringLiteral("KUMULATIF")};

// The same rows as cells of a workbook, written straight from the dataset.
qint64 xlsRaw(Dataset* rows, QByteArray* file)
{
    QElapsedTimer clock;
    clock.start();
    XlsWorkbook book;
    XlsWorkbook::CellFormat text;
    text.fontFamily = QStringLiteral("Arial");
    text.pointSize = 9;
    // The number and date formats start as copies of the text format, so a change of font or size
    // above reaches all three.
    XlsWorkbook::CellFormat number = text;
    number.numberFormat = QStringLiteral("#,##0.00");
    number.alignment = Qt::AlignRight;
    XlsWorkbook::CellFormat date = text;
    date.numberFormat = QStringLiteral("dd.mm.yyyy");
    // Each format is registered once and the cells refer to it by the returned number.
    const int textFormat = book.addFormat(text);
    const int numberFormat = book.addFormat(number);
    const int dateFormat = book.addFormat(date);
    for (int row = 0; row < rows->recordCount(); ++row) {
        int column = 0;
        for (const QString& field : TextFields)
            book.setText(row, column++, rows->valueAt(row, field).toString(), textFormat);
        book.setDate(row, column++,
                     DisplayFormat::toDateTime(rows->valueAt(row, QStringLiteral("HAR_ISLEM_TARIHI"))),
                     dateFormat);
        book.setText(row, column++, rows->valueAt(row, QStringLiteral("HAR_IZAH")).toString(), textFormat);
        for (const QString& field : AmountFields)
            book.setNumber(row, column++, Money::roundToCents(rows->valueAt(row, field).toDouble()),
                           numberFormat);
    }
    // best() passes the same array on every run, so it is emptied first; otherwise the end of a
    // longer earlier result could remain.
    file->clear();
    QBuffer buffer(file);
    buffer.open(QIODevice::WriteOnly);
    book.write(buffer, QStringLiteral("Ekstre"));
    return clock.nsecsElapsed();
}

// The same rows as cells of an .xlsx, written straight through libxlsxwriter.
qint64 xlsxRaw(Dataset* rows, const QString& folder, QByteArray* file)
{
    QElapsedTimer clock;
    clock.start();
    // libxlsxwriter writes to a named file, so this side goes through the scratch folder and reads
    // the result back. Both steps are inside the measured time.
    const QString path = folder + QStringLiteral("/raw.xlsx");
    // tmpdir only borrows the pointer. The encoded name is a local variable because a temporary
    // would be gone before workbook_new_opt reads it.
    const QByteArray temporary = QFile::encodeName(folder);
    lxw_workbook_options options{};
    options.tmpdir = const_cast<char*>(temporary.constData());
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Ekstre");
    // The formats belong to the workbook and are freed with it. Without a number format a cell
    // keeps the default one.
    auto arial = [book](const char* numberFormat) {
        lxw_format* format = workbook_add_format(book);
        format_set_font_name(format, "Arial");
        format_set_font_size(format, 9);
        if (numberFormat)
            format_set_num_format(format, numberFormat);
        return format;
    };
    lxw_format* text = arial(nullptr);
    lxw_format* number = arial("#,##0.00");
    format_set_align(number, LXW_ALIGN_RIGHT);
    lxw_format* date = arial("dd.mm.yyyy");
    for (int row = 0; row < rows->recordCount(); ++row) {
        lxw_col_t column = 0;
        // The UTF-8 bytes live only until the call returns, which is enough because libxlsxwriter
        // keeps its own copy of the string.
        for (const QString& field : TextFields)
            worksheet_write_string(sheet, row, column++,
                                   rows->valueAt(row, field).toString().toUtf8().constData(), text);
        const QDateTime moment =
            DisplayFormat::toDateTime(rows->valueAt(row, QStringLiteral("HAR_ISLEM_TARIHI")));
        // The time of day is set to zero, so the cell holds a whole day.
        lxw_datetime day{moment.date().year(), moment.date().month(), moment.date().day(), 0, 0, 0};
        worksheet_write_datetime(sheet, row, column++, &day, date);
        worksheet_write_string(sheet, row, column++,
                               rows->valueAt(row, QStringLiteral("HAR_IZAH")).toString().toUtf8().constData(),
                               text);
        // An Excel number format changes only what is shown, so the amount itself is rounded to
        // cents before it is stored.
        for (const QString& field : AmountFields)
            worksheet_write_number(sheet, row, column++,
                                   Money::roundToCents(rows->valueAt(row, field).toDouble()), number);
    }
    // This call writes the file and frees the workbook with its sheet and formats. Nothing made
    // from book may be used afterwards, and the file can be read only from here on.
    workbook_close(book);
    QFile written(path);
    written.open(QIODevice::ReadOnly);
    *file = written.readAll();
    return clock.nsecsElapsed();
}

// The shortest of several runs, since interference from the rest of the system mostly adds time.
// times must be at least 1, or the largest qint64 comes back. Whatever run stores through its
// captures is from the last run, not necessarily the fastest.
template <typename Run> qint64 best(int times, Run run)
{
    qint64 fastest = std::numeric_limits<qint64>::max();
    for (int i = 0; i < times; ++i)
        fastest = qMin(fastest, run());
    return fastest;
}

// Nanoseconds as milliseconds with one decimal: 1234567 becomes "1.2 ms".
QString ms(qint64 nanoseconds)
{
    return QString::number(nanoseconds / 1e6, 'f', 1) + QStringLiteral(" ms");
}

// The summary statement prepared and written by the report engine.
using Writer = void (*)(const PreparedReport&, QIODevice&, const ReportProgress&);
// Measures building the report from the rows as well as writing it, since prepare() runs inside
// the clock. The writer is a parameter, so PDF, .xls and .xlsx are timed in the same way.
qint64 engine(Dataset* rows, Writer write, QByteArray* file)
{
    file->clear();
    QElapsedTimer clock;
    clock.start();
    QBuffer buffer(file);
    buffer.open(QIODevice::WriteOnly);
    write(StatementReports::summary(rows).prepare(), buffer, {});
    return clock.nsecsElapsed();
}

// The cast to double keeps the fraction: 125 against 100 gives 1.250, where integer division would
// give 1. The goal is only printed; a higher ratio does not fail the run.
void compare(QTextStream& out, const char* rawLabel, qint64 rawTime, const QByteArray& raw, qint64 engineTime,
             const QByteArray& engine)
{
    out << "   " << rawLabel << ms(rawTime) << " (" << raw.size() / 1024 << " KB)\n"
        << "   report engine:            " << ms(engineTime) << " (" << engine.size() / 1024 << " KB)\n"
        << "   ratio (engine / raw):     " << QString::number(double(engineTime) / rawTime, 'f', 3)
        << " (goal: at most 1.3)\n";
}

} // namespace

int main(int argc, char** argv)
{
    // StandIn starts this program again with these arguments. The check comes before everything
    // else, or the child would take "--generate" for a size and run as a benchmark itself.
    if (argc == 4 && QByteArray(argv[1]) == "--generate") {
        QGuiApplication generator(argc, argv);
        return generate(QString::fromLocal8Bit(argv[3]), QString::fromLocal8Bit(argv[2]).toInt());
    }
    // Must exist before StandIn, which asks the application for its own file path. The platform
    // setting it puts in the environment is also inherited by the child process.
    BenchSupport::ScreenApplication app(argc, argv);
    QTextStream out(stdout);
    // Owns the scratch folder, so it is declared before the data module and the form and outlives
    // them. path refers into it.
    const BenchSupport::StandIn standIn(argc, argv, 100000);
    const QString& path = standIn.path();

    TDM dm;
    EngineRoute route;
    route.engine = DatabaseEngine::StandIn;
    dm.ErpConnection->setEngineRoute(route);
    dm.ErpConnection->setConnectionString(QStringLiteral("Provider=SQLOLEDB.1;Initial Catalog=") + path);
    dm.ErpConnection->open();
    signIn(dm, QStringLiteral("KOD='120.01.0001'"));
    // Kept as a number because signIn later moves Cari to the second customer, who is found by
    // excluding this ID.
    const int demo = dm.Cari->field(QStringLiteral("ID")).asInteger();

    TExtreForm form;
    form.resize(1280, 800);
    form.show();
    form.startDateBox()->setDate(Start);
    form.endDateBox()->setDate(End);
    // Handles the events of the first showing here, so that they do not fall into the first
    // listing.
    QCoreApplication::processEvents();

    sqlite3* raw = nullptr;
    sqlite3_open_v2(path.toUtf8().constData(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // SQLite functions belong to one connection, so this second one needs its own registration
    // before a procedure body that calls them can be prepared.
    registerStandInFunctions(raw);
    const QByteArray body = BenchSupport::procedureBody(path, "ZEP_EKSTRE");

    // 1. Listing.
    QHash<QByteArray, QVariant> values = statementValues(dm);
    int rawRows = 0, screenRows = 0;
    // The listing's own peak is taken before the raw baseline first runs: the baseline keeps every
    // row it copies out, and its copy would otherwise be the figure.
    listOnScreen(form, &screenRows);
    const long listingPeak = BenchSupport::peakKilobytes();
    // An untimed run, as the listing above was for the screen, so both sides are measured with
    // warm caches.
    BenchSupport::runProcedureRaw(raw, body, values, &rawRows);
    const qint64 rawList =
        best(3, [&] { return BenchSupport::runProcedureRaw(raw, body, values, &rawRows); });
    const qint64 screenList = best(3, [&] { return listOnScreen(form, &screenRows); });
    // With different row counts the two times would stand for different work and the ratio would
    // mean nothing.
    if (rawRows != screenRows)
        qFatal("row counts differ: %d raw, %d on the screen", rawRows, screenRows);
    out << "1. statement listing, " << screenRows << " rows\n"
        << "   raw SQLite C API:         " << ms(rawList) << "\n"
        << "   screen until painted:     " << ms(screenList) << "\n"
        << "   ratio (screen / raw):     " << QString::number(double(screenList) / rawList, 'f', 3)
        << " (goal: at most 1.3)\n"
        << "   peak memory of the listing: " << listingPeak / 1024 << " MB (goal: at most 250 MB)\n"
        << "   peak memory so far, with the raw baseline's copy: " << BenchSupport::peakKilobytes() / 1024
        << " MB\n";

    // 2 and 3. The second customer's 10,000 rows.
    signIn(dm, QStringLiteral("ID=(SELECT MIN(ID) FROM CARI WHERE ID<>%1)").arg(demo));
    // Runs the query for the second customer. main does not query again after this, so the export
    // measurements work on these loaded rows.
    form.SorgulaClick();
    Dataset* rows = form.EkstreTL;
    out << "2. summary statement to PDF, " << rows->recordCount() << " rows\n";
    QByteArray rawPdf, enginePdf;
    // pdfRaw does not empty its target itself, unlike xlsRaw and engine, so it is done here before
    // each run.
    const qint64 rawPdfTime = best(2, [&] {
        rawPdf.clear();
        return pdfRaw(rows, &rawPdf);
    });
    const qint64 enginePdfTime = best(2, [&] { return engine(rows, ReportPdf::write, &enginePdf); });
    compare(out, "raw drawing on QPdfWriter: ", rawPdfTime, rawPdf, enginePdfTime, enginePdf);
    out << "   peak memory so far:       " << BenchSupport::peakKilobytes() / 1024 << " MB\n";

    QByteArray rawXls, engineXls;
    const qint64 rawXlsTime = best(5, [&] { return xlsRaw(rows, &rawXls); });
    const qint64 engineXlsTime = best(5, [&] { return engine(rows, ReportXls::write, &engineXls); });
    out << "3. summary statement to .xls, " << rows->recordCount() << " rows\n";
    compare(out, "raw cells:                ", rawXlsTime, rawXls, engineXlsTime, engineXls);

    QByteArray rawXlsx, engineXlsx;
    // Holds raw.xlsx and libxlsxwriter's temporary files, and is removed when main returns. The
    // engine writes to memory and does not use it.
    const QTemporaryDir scratch;
    const qint64 rawXlsxTime = best(5, [&] { return xlsxRaw(rows, scratch.path(), &rawXlsx); });
    const qint64 engineXlsxTime = best(5, [&] { return engine(rows, ReportXls::writeXlsx, &engineXlsx); });
    out << "4. summary statement to .xlsx, " << rows->recordCount() << " rows\n";
    compare(out, "raw libxlsxwriter cells:  ", rawXlsxTime, rawXlsx, engineXlsxTime, engineXlsx);
    sqlite3_close(raw);
    out << "peak memory: " << BenchSupport::peakKilobytes() / 1024 << " MB\n";
    return 0;
}
