// The band report engine on a small database: pagination with the column header on every page,
// a master kept with its lines, hooks that colour a band, totals, and the outputs read back by
// independent readers (pdftotext, pdfinfo, pdftoppm, python3-xlrd, python3-openpyxl).
#include "compounddocument.h"
#include "hosttools.h"
#include "report.h"
#include "reportcancelled.h"
#include "reportexport.h"
#include "reportfixture.h"
#include "reportpdf.h"
#include "reportpreview.h"
#include "reportxls.h"
#include "scriptedmessageservice.h"
#include "xlsworkbook.h"
#include "xlsxworkbook.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProgressDialog>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

namespace {

// The hook fills invoice frames with this colour, and the tests compare it both in the prepared
// style and as a pixel of the rendered PDF, so it has to stay an opaque colour that comes back
// unchanged.
const QColor Salmon(250, 128, 114);

// A statement-like report: title, column header, a framed master row coloured by its kind, an
// optional line header and lines, a summary with count and sum, and a page footer.
Report sampleReport(ReportFixture& f, bool withLines)
{
    // Item rectangles are x, y, width and height in millimetres, measured from the band's corner
    // inside the margins. A4 landscape is 297 mm wide, so 10 mm margins leave 277 mm: the width of
    // the frame below, and the right edge of the footer text (200 + 77).
    Report report;
    report.setPage(QPageLayout::Landscape);
    report.setTitle(QStringLiteral("Deneme Raporu"));
    report.addBand(
        ReportBand::reportTitle(6).add(ReportItem::text({0, 0, 60, 5}, QStringLiteral("Başlık")).bold()));
    report.addBand(ReportBand::columnHeader(6).add({
        ReportItem::text({1, 0, 35, 5}, QStringLiteral("Tür")).bold(),
        ReportItem::text({40, 0, 100, 5}, QStringLiteral("Ad")).bold(),
        ReportItem::text({190, 0, 26, 5}, QStringLiteral("Tutar")).bold().align(Qt::AlignRight),
    }));
    // The master and detail bands take raw pointers to datasets that the fixture owns, so the
    // fixture must outlive the returned report and any preparing of it.
    report.addBand(ReportBand::masterData(QStringLiteral("Master"), 6, f.rows.get())
                       .keepTogether(withLines)
                       .add({
                           ReportItem::rectangle({0, 0, 277, 6}).name(QStringLiteral("Frame")),
                           ReportItem::field({0, 0.5, 36, 5}, QStringLiteral("KIND")),
                           ReportItem::field({40, 0.5, 100, 5}, QStringLiteral("NAME")),
                           ReportItem::field({190, 0.5, 26, 5}, QStringLiteral("AMOUNT"))
                               .format(QStringLiteral("%2.2n"))
                               .align(Qt::AlignRight),
                       })
                       .beforePrint([](ReportContext& context) {
                           // The fixture makes a quarter of the rows invoices, those with ID 1, 5,
                           // 9 and so on. The test for "Fatura" matches part of the kind, since
                           // the full text is "Yurt İçi Satış Faturası".
                           const bool invoice =
                               context.text(QStringLiteral("KIND")).contains(QStringLiteral("Fatura"));
                           ReportItem* frame = context.item(QStringLiteral("Frame"));
                           if (invoice)
                               frame->fill(Salmon).border(Qt::DashLine);
                           // This is set for both outcomes, so a payment row hides the header
                           // again after an invoice has shown it. When withLines is false no band
                           // has this name, and the engine has to accept the call all the same.
                           context.setBandVisible(QStringLiteral("LineHeader"), invoice);
                       }));
    if (withLines) {
        // The child band is added between the master and the detail band, so the heading prints
        // under the master row and above its lines.
        report.addBand(
            ReportBand::child(QStringLiteral("LineHeader"), 6.4)
                .add(ReportItem::text({1, 0.4, 40, 5}, QStringLiteral("Ürün Kodu")).color(Qt::darkRed)));
        // The dataset follows ROWS through its master link, so an invoice row brings its own three
        // lines and the other rows bring none.
        report.addBand(ReportBand::detailData(QStringLiteral("Lines"), 6, f.lines.get())
                           .add({ReportItem::field({1, 0, 40, 5}, QStringLiteral("ITEM")),
                                 ReportItem::field({130, 0, 29, 5}, QStringLiteral("QTY"))}));
    }
    // Count and sum name the band they add up. With "Master" the detail rows stay out of the
    // result, however many of them print.
    report.addBand(ReportBand::summary(17).add({
        ReportItem::text({1, 1, 23, 5}, QStringLiteral("İşlem Sayısı :")).bold(),
        ReportItem::count({25, 1, 13, 5}, QStringLiteral("Master")),
        ReportItem::sum({190, 10, 26, 5}, QStringLiteral("Master"), QStringLiteral("AMOUNT"))
            .format(QStringLiteral("%2.2n"))
            .align(Qt::AlignRight),
    }));
    // The total is known only when the last page has been laid out, so the placeholders are
    // resolved late. The tests therefore read items through prepared.text() instead of comparing
    // the stored text.
    report.addBand(ReportBand::pageFooter(7).add(
        ReportItem::text({200, 1, 77, 5}, QStringLiteral("Sayfa [Page#] / [TotalPages#]"))
            .align(Qt::AlignRight)));
    return report;
}

// The page on which a text is printed; -1 when it is nowhere.
int pageOf(const PreparedReport& prepared, const QString& text)
{
    // The whole text must match, so "Satır 1" does not stop at "Satır 10". The first page that has
    // the text wins, which matters for texts that repeat, such as column headings.
    for (int page = 0; page < prepared.pageCount(); ++page)
        for (const PreparedItem& item : prepared.pages[page].items)
            if (prepared.text(item) == text)
                return page;
    return -1;
}

QString sumText(int rows)
{
    // This repeats the fixture's rule that AMOUNT is ID times 10.25. For 100 rows that is 5050 ×
    // 10.25 = 51762.5. Multiples of a quarter are exact in binary, so adding them in a loop brings
    // no rounding error.
    double sum = 0;
    for (int id = 1; id <= rows; ++id)
        sum += id * 10.25;
    // The default locale decides the separators, so the result reads "51.762,50" only after
    // initTestCase has set Turkish.
    return QLocale().toString(sum, 'f', 2);
}

// The shared libraries the process has loaded.
QSet<QString> loadedLibraries()
{
    QSet<QString> libraries;
    // This list of memory mappings exists on Linux. Where it cannot be opened the set stays empty,
    // and the caller has to check for that before comparing two snapshots.
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return libraries;
    // The content is read in one go because files under /proc report a size of zero, which makes a
    // loop on atEnd() stop at once.
    for (const QByteArray& line : maps.readAll().split('\n')) {
        // The path is the last field of a mapping and begins at the first slash; anonymous
        // mappings have none. A library is usually mapped in several pieces, which the set reduces
        // to one entry.
        const qsizetype path = line.indexOf('/');
        if (path >= 0 && line.contains(".so"))
            libraries.insert(QString::fromUtf8(line.mid(path)));
    }
    return libraries;
}

} // namespace

// Each test builds its own database in its own temporary folder, so the tests share no files. They
// do share the process: the default locale, the loaded libraries and the resource limits carry
// over from one test to the next.
class TestReport : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the other slots. Expected texts such as "1.025,00" and the results
    // of sumText() depend on this locale.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void paginatesWithTheColumnHeaderOnEveryPage()
    {
        ReportFixture f(100);
        const PreparedReport prepared = sampleReport(f, false).prepare();
        // A hundred rows of 6 mm need 600 mm, while two landscape A4 pages are 420 mm high
        // together, so there are a first page, a last page and at least one between them.
        QVERIFY(prepared.pageCount() >= 3);
        // The counter runs on across the pages, so a row lost, repeated or swapped at a page break
        // shows up as a wrong number.
        int expected = 1;
        for (int page = 0; page < prepared.pageCount(); ++page) {
            const QVector<PreparedItem>& items = prepared.pages[page].items;
            QStringList texts;
            for (const PreparedItem& item : items)
                texts << prepared.text(item);
            // Counting exactly one heading also catches a header printed twice on a page, which a
            // plain contains() would let through.
            QCOMPARE(texts.count(QStringLiteral("Tür")), 1);
            QCOMPARE(texts.contains(QStringLiteral("Başlık")), page == 0);
            QVERIFY(texts.contains(QStringLiteral("Sayfa %1 / %2").arg(page + 1).arg(prepared.pageCount())));
            // Rows continue in order from page to page and stay inside the printable area.
            for (const PreparedItem& item : items) {
                // The small tolerance absorbs rounding from adding up band heights in floating
                // point.
                QVERIFY(item.box.bottom() <= prepared.printableSize().height() + 1e-6);
                if (item.text.startsWith(QStringLiteral("Satır ")))
                    QCOMPARE(prepared.text(item), QStringLiteral("Satır %1").arg(expected++));
            }
        }
        // Without this check, rows missing at the end, or a report with no rows at all, would pass
        // the loop above. The counter stands one past the last row.
        QCOMPARE(expected, 101);
        const int last = prepared.pageCount() - 1;
        QCOMPARE(pageOf(prepared, QStringLiteral("İşlem Sayısı :")), last);
        // The number of rows is printed as an item of its own, so a match on the whole text "100"
        // finds the count and not the amount "1.025,00".
        QCOMPARE(pageOf(prepared, QStringLiteral("100")), last);
        QCOMPARE(pageOf(prepared, sumText(100)), last);
        // The literal pins the helper itself, so a mistake shared by sumText() and the engine's
        // formatting cannot hide.
        QCOMPARE(sumText(100), QStringLiteral("51.762,50"));
    }

    void keepsAMasterRowWithItsLines()
    {
        ReportFixture f(60);
        const PreparedReport prepared = sampleReport(f, true).prepare();
        // Sixty master rows take 360 mm, and the 15 invoices add 6.4 mm of heading and 18 mm of
        // lines each, 366 mm together. That is more than two pages can hold, so there are page
        // breaks that could part a master from its lines.
        QVERIFY(prepared.pageCount() >= 3);
        for (int id = 1; id <= 60; ++id) {
            const int page = pageOf(prepared, QStringLiteral("Satır %1").arg(id));
            QVERIFY(page >= 0);
            // Lines exist under IDs 1, 5, 9 up to 57 only; for the other rows it is enough that
            // they are printed somewhere.
            if (id % 4 != 1)
                continue;
            for (int line = 1; line <= 3; ++line)
                QCOMPARE(pageOf(prepared, QStringLiteral("Ürün %1-%2").arg(id).arg(line)), page);
        }
        // The line header prints under invoice rows only; the count covers master rows only.
        QCOMPARE(prepared.texts().count(QStringLiteral("Ürün Kodu")), 15);
        // There are also 45 detail rows, so a count that took them in would print 105 instead of
        // 60.
        QCOMPARE(pageOf(prepared, QStringLiteral("60")), prepared.pageCount() - 1);
    }

    void hookColoursEachPrintingOfTheBand()
    {
        // Two rows are the smallest case that shows the change ending: ID 1 is an invoice, and ID
        // 2, printed right after it by the same band, is not.
        ReportFixture f(2);
        const PreparedReport prepared = sampleReport(f, false).prepare();
        // The pointers lead into the styles held by prepared, which must stay alive while they are
        // used. The frame is the report's one rectangle item, so the list holds one style for each
        // master row, in printing order.
        QList<const PreparedStyle*> frames;
        for (const PreparedItem& item : prepared.pages[0].items)
            if (item.kind == ReportItem::Kind::Rectangle)
                frames << &prepared.style(item.style);
        QCOMPARE(frames.size(), 2);
        QCOMPARE(frames[0]->fill, Salmon);
        QCOMPARE(frames[0]->borderStyle, Qt::DashLine);
        // The change lasts for that printing only: the payment row has the declared look.
        QVERIFY(!frames[1]->fill.isValid());
        QCOMPARE(frames[1]->borderStyle, Qt::SolidLine);
    }

    void pdfReadsBackWithItsTextsPropertiesAndColours()
    {
        B2B_NEEDS_HOST_TOOLS();
        ReportFixture f(100);
        const QString path = f.file(QStringLiteral("rapor.pdf"));
        // exportReport() prepares the report itself before writing, while exportPrepared(), used
        // further down, takes pages that are already laid out. A return of true means that the
        // file was written and not cancelled.
        QVERIFY(ReportExport::exportReport(sampleReport(f, false), ReportFormat::Pdf, path));

        const QString text =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
        // The space after "Satır 1" keeps "Satır 10" or "Satır 100" from standing in for the first
        // row. The amount "1.025,00" belongs to row 100.
        for (const QString& expected :
             {QStringLiteral("Satır 1 "), QStringLiteral("Satır 100"), QStringLiteral("1.025,00"),
              QStringLiteral("İşlem Sayısı :"), sumText(100), QStringLiteral("Yurt İçi Satış Faturası")})
            QVERIFY2(text.contains(expected), qPrintable(expected));
        const QString info = runTool(QStringLiteral("pdfinfo"), {path});
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Author:\\s+B2BClient\\n"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Subject:\\s+B2BClient PDF raporu\\n"))));
        QVERIFY(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Deneme Raporu\\n"))));
        QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info)); // landscape
        // pdffonts prints a heading and a ruler before its entries, and mid(2) drops both.
        const QStringList fonts =
            runTool(QStringLiteral("pdffonts"), {path}).split(u'\n', Qt::SkipEmptyParts).mid(2);
        // An empty list would let the loop below pass without checking a single font.
        QVERIFY(!fonts.isEmpty());
        for (const QString& font : fonts)
            QVERIFY2(font.contains(QStringLiteral(" yes ")), qPrintable(font));

        // The first row (an invoice) is filled at its declared place, the second is not.
        runTool(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-f"),
                                             QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                             QStringLiteral("-png"), path, f.file(QStringLiteral("page"))});
        // pdftoppm adds the page number to the given prefix. A longer document gets padded
        // numbers, so this name holds as long as the report stays below ten pages.
        const QImage page(f.file(QStringLiteral("page-1.png")));
        QVERIFY(!page.isNull());
        // Converts millimetres from the corner of the paper, margins included, to pixels at the 50
        // dpi asked for above. For example, 165 mm gives 324.8, pixel 325, and 25 mm gives 49.2,
        // pixel 49.
        auto at = [&](double xMm, double yMm) {
            return page.pixelColor(qRound(xMm / 25.4 * 50), qRound(yMm / 25.4 * 50));
        };
        // Page margin 10 mm, title 6 mm, column header 6 mm: the first row spans 22 to 28 mm.
        QCOMPARE(at(165, 25), Salmon);
        // The second row spans 28 to 34 mm, so 31 is its middle. At 165 mm, which is 155 mm inside
        // the margins, both probes fall between the end of the name (140) and the start of the
        // amount (190), where no letter can change the colour.
        QCOMPARE(at(165, 31), QColor(Qt::white));
    }

    // An amount wider than its column (a carry-forward of tens of millions in a 20 mm column)
    // is printed whole, drawn narrower, never with its leading digits cut off by the column.
    void amountWiderThanItsBoxIsPrintedWhole()
    {
        B2B_NEEDS_HOST_TOOLS();
        // This report has no data band; the fixture serves only as the folder for the file.
        ReportFixture f(1);
        Report report;
        // The margin is given outright because toPoints() below adds the same 10 mm. The two
        // numbers have to change together.
        report.setPage(QPageLayout::Landscape, 10);
        report.addBand(ReportBand::reportTitle(6).add({
            ReportItem::text({100, 0, 20, 5}, QStringLiteral("12.058.180,01")).align(Qt::AlignRight),
            ReportItem::text({150, 0, 20, 5}, QStringLiteral("1.025,00")).align(Qt::AlignRight),
        }));
        const QString path = f.file(QStringLiteral("dar.pdf"));
        QVERIFY(ReportExport::exportReport(report, ReportFormat::Pdf, path));

        // With -bbox, pdftotext writes one element for each word with its edges in points, which
        // shows where the text was really drawn.
        const QString words =
            runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")});
        // A word that is missing, or split or cut in the PDF, does not match and gives -1 for both
        // edges, so the comparisons with the left edge fail. The escape keeps the points in the
        // number from matching other characters.
        auto horizontalExtent = [&](const QString& word) {
            const QRegularExpression line(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"[0-9.]+\" "
                                                         "xMax=\"([0-9.]+)\"[^>]*>%1</word>")
                                              .arg(QRegularExpression::escape(word)));
            const QRegularExpressionMatch match = line.match(words);
            return match.hasMatch() ? std::pair(match.captured(1).toDouble(), match.captured(2).toDouble())
                                    : std::pair(-1.0, -1.0);
        };
        // A point is 1/72 inch. The wide amount's box from 100 to 120 mm thus reaches from (10 +
        // 100) / 25.4 × 72 = 311.8 to 368.5 points.
        const auto toPoints = [](double millimetres) { return (10 + millimetres) / 25.4 * 72; };
        const auto [wideLeft, wideRight] = horizontalExtent(QStringLiteral("12.058.180,01"));
        QVERIFY2(wideLeft >= toPoints(100) && wideRight <= toPoints(120) + 0.5,
                 qPrintable(QStringLiteral("%1 .. %2").arg(wideLeft).arg(wideRight)));
        // A text that fits keeps its width and its alignment.
        const auto [narrowLeft, narrowRight] = horizontalExtent(QStringLiteral("1.025,00"));
        // The box is 20 mm, about 56.7 points, wide. A right-aligned amount that was not stretched
        // to fill it starts well inside the left edge and ends close to the right one.
        QVERIFY(narrowLeft > toPoints(150) + 5);
        QVERIFY(narrowRight <= toPoints(170) && narrowRight > toPoints(170) - 3);
    }

    void workbookReadsBackAsCellsAndNumbers_data()
    {
        QTest::addColumn<ReportFormat>("format");
        QTest::addColumn<QString>("library"); // the one the format loads; empty: none
        QTest::newRow("xls") << ReportFormat::Xls << QString();
        QTest::newRow("xlsx") << ReportFormat::Xlsx << QStringLiteral("/libxlsxwriter.so");
    }

    void workbookReadsBackAsCellsAndNumbers()
    {
        B2B_NEEDS_HOST_TOOLS();
        QFETCH(ReportFormat, format);
        QFETCH(QString, library);
        ReportFixture f(100);
        const QString path = f.file(QStringLiteral("rapor.") + ReportExport::defaultExtension(format));
        const Report report = sampleReport(f, false);
        // The pages are laid out before the first snapshot, so a library that preparation loads is
        // not blamed on the export.
        const PreparedReport prepared = report.prepare();
        // A library that writes the format comes with the first workbook, not with the program;
        // the .xls is all our own and brings none.
        const QSet<QString> before = loadedLibraries();
        // Two empty snapshots would look like "nothing was loaded" and let the .xls row pass
        // without a check.
        QVERIFY(!before.isEmpty());
        QVERIFY(ReportExport::exportPrepared(prepared, format, path));
        const QSet<QString> added = loadedLibraries() - before;
        if (library.isEmpty()) {
            QVERIFY2(added.isEmpty(), qPrintable(QStringList(added.values()).join(u' ')));
        } else {
            // This compares part of the path, because the folder and the version suffix of the
            // library differ between systems. The library must not be loaded before this export,
            // so a test that writes an .xlsx earlier in the same process can break the first
            // check; the slots run in the order they are declared.
            auto byName = [&](const QString& loaded) { return loaded.contains(library); };
            QVERIFY(std::none_of(before.cbegin(), before.cend(), byName));
            QVERIFY(std::any_of(added.cbegin(), added.cend(), byName));
        }
        const QStringList lines = readWorkbook(path);
        QCOMPARE(lines.first(), QStringLiteral("1"));
        // The first line is the sheet count and the last one lists the page breaks; what lies
        // between is the sheet.
        const QStringList rows = lines.mid(1, lines.size() - 2);
        // Columns by left edge: KIND and "Tür" at 0 and 1 mm, NAME at 40, AMOUNT at 190, ...
        QStringList firstRow;
        // The tab after "Satır 1" closes the cell, so rows 10 to 19 and 100 are not taken for the
        // first row.
        for (const QString& row : rows) {
            QVERIFY2(!row.trimmed().isEmpty(), "an empty row");
            if (row.contains(QStringLiteral("Satır 1\t")))
                firstRow = row.split(u'\t');
        }
        QVERIFY(!firstRow.isEmpty());
        QCOMPARE(firstRow[0], QStringLiteral("Yurt İçi Satış Faturası"));
        QVERIFY(firstRow.contains(QStringLiteral("n:10.25")));
        // The column is looked up by the first row's amount, 1 × 10.25, so the test does not
        // depend on how many columns the layout produces.
        const int amountColumn = int(firstRow.indexOf(QStringLiteral("n:10.25")));
        // Counting cells marked "n:" shows that amounts were stored as numbers. value() returns an
        // empty string for a row that is too short, so such rows are passed over.
        int numbers = 0;
        for (const QString& row : rows)
            if (row.split(u'\t').value(amountColumn).startsWith(QStringLiteral("n:")))
                ++numbers;
        QCOMPARE(numbers, 101); // 100 rows and the sum
        QVERIFY(rows.join(u'\n').contains(QStringLiteral("n:51762.5")));
        // The column header of every page.
        QCOMPARE(rows.filter(QStringLiteral("Tür\t")).size(), prepared.pageCount());
        // A page break where each page after the first began.
        QCOMPARE(lines.last().mid(7).split(u',', Qt::SkipEmptyParts).size(), prepared.pageCount() - 1);
        // Excel format codes use a comma for grouping and a point for decimals whatever the
        // locale; Excel swaps in the user's separators on display. The "m" form also carries the
        // currency as quoted text.
        QCOMPARE(ReportXls::excelNumberFormat(QStringLiteral("%2.2n")), QStringLiteral("#,##0.00"));
        QCOMPARE(ReportXls::excelNumberFormat(QStringLiteral("%2.2m")), QStringLiteral("#,##0.00\" TL\""));
    }

    // Excel 97-2003 stops at 65,536 rows with a Turkish message; Excel (.xlsx) goes on.
    void onlyTheOldFormatHasTheRowLimit()
    {
        B2B_NEEDS_HOST_TOOLS();
        XlsWorkbook xls;
        const int text = xls.addFormat({});
        // Rows count from zero, so this is the last permitted row, index 65535. It must be
        // accepted, and the next one refused.
        xls.setText(XlsWorkbook::MaximumRows - 1, 0, QStringLiteral("son"), text);
        try {
            xls.setText(XlsWorkbook::MaximumRows, 0, QStringLiteral("fazla"), text);
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QVERIFY2(QString::fromUtf8(error.what()).contains(QStringLiteral("en fazla 65.536 satır")),
                     error.what());
        }

        QTemporaryDir folder;
        XlsxWorkbook xlsx(QStringLiteral("Sayfa"));
        const int number = xlsx.addFormat({});
        xlsx.setText(0, 0, QStringLiteral("ilk"), number);
        // Index 70000 is the 70,001st row. The rows between the two cells are empty, yet the
        // reader still returns a line for each of them.
        xlsx.setNumber(70000, 1, 12.5, number);
        QFile file(folder.filePath(QStringLiteral("uzun.xlsx")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(xlsx.file());
        file.close();
        const QStringList lines = readWorkbook(file.fileName());
        QCOMPARE(lines.size(), 70003); // the sheet count, the rows and the page breaks
        QCOMPARE(lines[1], QStringLiteral("ilk\t"));
        QCOMPARE(lines[70001], QStringLiteral("\tn:12.5"));
    }

    // The largest sheet Excel 97-2003 holds, written to the file as its records are made: its
    // allocation table needs DIFAT sectors past the header's 109, and every row reads back.
    void largestSheetReadsBackWhole()
    {
        XlsWorkbook book;
        const int text = book.addFormat({});
        XlsWorkbook::CellFormat amount;
        amount.numberFormat = QStringLiteral("#,##0.00");
        const int number = book.addFormat(amount);
        // The second column differs in each row, so a row that is lost or moved shows up when the
        // sheet is read back. The numbers cover both fractions and whole values.
        for (int row = 0; row < XlsWorkbook::MaximumRows; ++row) {
            book.setText(row, 0, QStringLiteral("Yurt İçi Satış Faturası"), text);
            book.setText(row, 1, QStringLiteral("BN%1").arg(row + 1), text);
            book.setNumber(row, 2, row + 0.25, number);
            book.setNumber(row, 3, row * 2, number);
        }
        QTemporaryDir folder;
        QFile file(folder.filePath(QStringLiteral("en-uzun.xls")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        book.write(file, QStringLiteral("Ekstre"));
        file.close();
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        file.close();
        // With 512-byte sectors, one sector of the allocation table covers 128 sectors, or 64 KB.
        // The 109 entries in the header therefore reach about 7 MB, and a smaller workbook would
        // not exercise the DIFAT chain at all.
        QVERIFY(qFromLittleEndian<quint32>(bytes.constData() + 44) > 109); // allocation table sectors
        QVERIFY(qFromLittleEndian<quint32>(bytes.constData() + 72) > 0);   // DIFAT sectors
        // The stream written piece by piece to the file must equal the one built in memory. This
        // also means that write() has to leave the book intact for the second pass.
        QCOMPARE(CompoundDocument(bytes).stream(QStringLiteral("Workbook")),
                 book.workbookStream(QStringLiteral("Ekstre")));

        // This stands after the byte checks because those do not need the external readers.
        B2B_NEEDS_HOST_TOOLS();
        const QStringList lines = readWorkbook(file.fileName());
        QCOMPARE(lines.size(), XlsWorkbook::MaximumRows + 2); // the sheet count, the rows, the breaks
        QCOMPARE(lines[1], QStringLiteral("Yurt İçi Satış Faturası\tBN1\tn:0.25\tn:0"));
        // Index 65536 is the last row, since the sheet count takes index 0. Its value is 65535.25,
        // but the reader's text keeps six significant digits and gives 65535.2.
        QCOMPARE(lines[XlsWorkbook::MaximumRows],
                 QStringLiteral("Yurt İçi Satış Faturası\tBN65536\tn:65535.2\tn:131070"));
    }

    // A disk that fills while the workbook is written: the Turkish message with the file's name,
    // and no file left behind, not even the half-written one.
    void fullDiskLeavesNoFile()
    {
#ifndef Q_OS_UNIX
        QSKIP("the file size limit that plays the full disk is Unix's");
#else
        ReportFixture f(300);
        // The pages and the folder listing are ready before the limit is set, so the export alone
        // has to cope with it.
        const PreparedReport prepared = sampleReport(f, false).prepare();
        const QString path = f.file(QStringLiteral("dolu.xls"));
        const QStringList before = QDir(f.folder()).entryList(QDir::Files);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Only the soft limit changes. With the hard limit untouched, an ordinary process may
        // raise the soft one again afterwards.
        rlimit limited = saved;
        limited.rlim_cur = 16 * 1024;
        // Crossing the limit sends SIGXFSZ, which ends the process by default. When it is ignored,
        // the write fails with an error instead, as it does on a full disk.
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &limited), 0);
        // The message is kept and checked later: a failing QVERIFY returns from the function, and
        // before the restore below it would leave the limit on the whole process, later tests
        // included. If nothing is thrown, the message stays empty and the check fails.
        QString message;
        try {
            ReportExport::exportPrepared(prepared, ReportFormat::Xls, path);
        } catch (const std::runtime_error& error) {
            message = QString::fromUtf8(error.what());
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        QVERIFY2(message.startsWith(QDir::toNativeSeparators(path) + QStringLiteral(" dosyası yazılamadı: ")),
                 qPrintable(message));
        QCOMPARE(QDir(f.folder()).entryList(QDir::Files), before);
#endif
    }

    // LibreOffice, where it is installed, opens the .xls and finds the cells.
    void workbookOpensInLibreOffice()
    {
        const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (office.isEmpty())
            QSKIP("LibreOffice is not installed");
        ReportFixture f(100);
        const QString path = f.file(QStringLiteral("rapor.xls"));
        QVERIFY(ReportExport::exportPrepared(sampleReport(f, false).prepare(), ReportFormat::Xls, path));
        // A profile folder of its own keeps this run apart from the user's settings and from an
        // office that is already open. The converted file takes the base name of the workbook,
        // hence rapor.csv below.
        runTool(office, {QStringLiteral("-env:UserInstallation=file://") + f.file(QStringLiteral("profil")),
                         QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                         QStringLiteral("csv:Text - txt - csv (StarCalc):44,34,76"),
                         QStringLiteral("--outdir"), f.folder(), path});
        QFile csv(f.file(QStringLiteral("rapor.csv")));
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(csv.readAll());
        for (const QString& expected : {QStringLiteral("Yurt İçi Satış Faturası"),
                                        QStringLiteral("Satır 100"), QStringLiteral("İşlem Sayısı :")})
            QVERIFY2(text.contains(expected), qPrintable(text.left(2000)));
    }

    // The opening bytes let the test tell a newly written file from the old text that it replaces.
    void cancelledExportLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<ReportFormat>("format");
        QTest::addColumn<QByteArray>("start"); // how a complete file of the format begins
        QTest::newRow("pdf") << ReportFormat::Pdf << QByteArray("%PDF-");
        QTest::newRow("xls") << ReportFormat::Xls << QByteArray("\xD0\xCF\x11\xE0", 4);
        QTest::newRow("xlsx") << ReportFormat::Xlsx << QByteArray("PK\x03\x04");
    }

    void cancelledExportLeavesTheFileAsItWas()
    {
        QFETCH(ReportFormat, format);
        QFETCH(QByteArray, start);
        ReportFixture f(300);
        const QString path = f.file(QStringLiteral("eski.") + ReportExport::defaultExtension(format));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("eski içerik");
        old.close();
        const PreparedReport prepared = sampleReport(f, false).prepare();
        // The timer must be set before the export, which does not return until it is done. It
        // fires once the export lets events run while its progress window exists, and finds that
        // window among the top-level widgets.
        QTimer::singleShot(0, [] {
            for (QWidget* window : QApplication::topLevelWidgets())
                if (auto* progress = qobject_cast<QProgressDialog*>(window))
                    progress->cancel();
        });
        // A cancelled export returns false, whereas a cancelled preparation throws
        // ReportCancelled.
        QVERIFY(!ReportExport::exportPrepared(prepared, format, path));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.readAll(), QByteArray("eski içerik"));
        old.close();
        QCOMPARE(QDir(f.folder()).entryList(QDir::Files).size(), 2); // the database and the old file

        // Without a cancel the file is replaced, without a question.
        QVERIFY(ReportExport::exportPrepared(prepared, format, path));
        QVERIFY(old.open(QIODevice::ReadOnly));
        QCOMPARE(old.read(start.size()), start);
    }

    void unwritablePlaceThrowsAndWritesNothing()
    {
        ReportFixture f(3);
        const PreparedReport prepared = sampleReport(f, false).prepare();
        // A plain file is then used as if it were a folder in the path. Opening anything beneath
        // it fails even for a privileged user, which a folder with its write permission removed
        // would not ensure.
        QFile notAFolder(f.file(QStringLiteral("dosya")));
        QVERIFY(notAFolder.open(QIODevice::WriteOnly));
        notAFolder.close();
        const QString path = f.file(QStringLiteral("dosya/rapor.xls"));
        try {
            ReportExport::exportPrepared(prepared, ReportFormat::Xls, path);
            QFAIL("no error");
        } catch (const std::runtime_error& error) {
            QVERIFY(QString::fromUtf8(error.what()).contains(QStringLiteral("dosyası yazılamadı")));
        }
    }

    void cancelledPreparationStops()
    {
        ReportFixture f(600);
        int calls = 0;
        // The callback returns true on its first call (1 < 2) and false on the second, which has
        // to stop the work.
        QVERIFY_THROWS_EXCEPTION(ReportCancelled,
                                 sampleReport(f, false).prepare([&](int, int) { return ++calls < 2; }));
        // Exactly two calls show that preparation did not go on asking after the refusal.
        QCOMPARE(calls, 2);
    }

    void previewFindsTextsAndTurnsPages()
    {
        B2B_NEEDS_HOST_TOOLS();
        ReportFixture f(100);
        const Report report = sampleReport(f, false);
        ReportPreview preview(report, report.prepare());
        preview.show();
        // The search text is in lower case while the report prints "Satır 99", so this also covers
        // matching without regard to case.
        QVERIFY(preview.findNext(QStringLiteral("satır 99")));
        QCOMPARE(preview.currentPage(), pageOf(preview.prepared(), QStringLiteral("Satır 99")));
        QVERIFY(!preview.findNext(QStringLiteral("yok böyle bir metin")));
        preview.showPage(0);
        QCOMPARE(preview.currentPage(), 0);
        ScriptedMessageService messages;
        // The answer to the save dialog is scripted first, because exportTo() asks for the path
        // while it runs.
        messages.answerSave(f.file(QStringLiteral("onizleme.xls")));
        preview.exportTo(ReportFormat::Xls);
        QCOMPARE(messages.lastText(),
                 QStringLiteral("Dosyanız %1 yoluna kaydedildi").arg(f.file(QStringLiteral("onizleme.xls"))));
        QVERIFY(QFile::exists(f.file(QStringLiteral("onizleme.xls"))));

        // The toolbar's "Excel (.xlsx)" writes the workbook of the pages shown.
        messages.answerSave(f.file(QStringLiteral("onizleme.xlsx")));
        // The action is found by its caption and triggered as a click would do, so renaming the
        // button means changing this test as well.
        const QList<QAction*> actions = preview.findChild<QToolBar*>()->actions();
        const auto xlsx = std::find_if(actions.cbegin(), actions.cend(), [](const QAction* action) {
            return action->text() == QStringLiteral("Excel (.xlsx)");
        });
        // Without a match the iterator is at the end and must not be dereferenced on the next
        // line.
        QVERIFY(xlsx != actions.cend());
        (*xlsx)->trigger();
        QCOMPARE(messages.shown.last().kind, QStringLiteral("message"));
        QVERIFY(readWorkbook(f.file(QStringLiteral("onizleme.xlsx")))
                    .join(u'\n')
                    .contains(QStringLiteral("Satır 99")));
    }
};

// The macro supplies main() with an application object, which the preview and progress windows
// need. The .moc include has to follow because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
