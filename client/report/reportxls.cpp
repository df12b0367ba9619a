#include "reportxls.h"

#include "money.h"
#include "reportcancelled.h"
#include "xlsworkbook.h"
#include "xlsxworkbook.h"

#include <QHash>
#include <QIODevice>
#include <QMap>
#include <QRegularExpression>
#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

// Positions closer than this fall in the same column or row.
qint64 grid(double millimetres)
{
    return qRound64(millimetres * 10);
}

bool isCellText(const PreparedItem& item)
{
    return item.kind == ReportItem::Kind::Text &&
           (item.isNumber || item.isDate || !QStringView(item.text).trimmed().isEmpty());
}

// A column of the sheet: the horizontal span of the items of one key, or of one left edge when
// no item of the report has a key.
struct SheetColumn
{
    int key = -1; // into PreparedReport::sheetColumns; -1 for a left edge
    double left = 0;
    double right = 0;
};

// One column per key (a field with its heading and total), in the order of their left edges on
// the page; a report without keys gets a column per distinct left edge of its texts.
QVector<SheetColumn> sheetColumns(const PreparedReport& report)
{
    QVector<SheetColumn> keyed(report.sheetColumns.size());
    for (int k = 0; k < keyed.size(); ++k)
        keyed[k] = {k, std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
    QMap<qint64, SheetColumn> edges;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items) {
            if (!isCellText(item))
                continue;
            if (item.sheetColumn < 0) {
                SheetColumn& edge = edges[grid(item.box.left())];
                edge.left = item.box.left();
                edge.right = qMax(edge.right, item.box.right());
                continue;
            }
            SheetColumn& column = keyed[item.sheetColumn];
            column.left = qMin(column.left, item.box.left());
            column.right = qMax(column.right, item.box.right());
        }
    // Only keys whose items print make columns.
    keyed.removeIf([](const SheetColumn& column) { return column.right < column.left; });
    QVector<SheetColumn> columns = keyed.isEmpty() ? edges.values().toVector() : keyed;
    std::stable_sort(columns.begin(), columns.end(), [](const SheetColumn& a, const SheetColumn& b) {
        return a.left != b.left ? a.left < b.left : a.key < b.key;
    });
    if (keyed.isEmpty()) {
        // Each edge column reaches to the next edge.
        for (int c = 0; c + 1 < columns.size(); ++c)
            columns[c].right = columns[c + 1].left;
    }
    return columns;
}

// The column for a text without a key: a free one among those the text starts in, the one it
// overlaps most (then the leftmost); failing that, the free one nearest to it; -1 when none is free.
int freeColumn(const QVector<SheetColumn>& columns, const QVector<bool>& occupied, const QRectF& box)
{
    for (const bool startsIn : {true, false}) {
        int best = -1;
        double bestOverlap = -std::numeric_limits<double>::infinity();
        for (int c = 0; c < columns.size(); ++c) {
            const SheetColumn& column = columns[c];
            if (occupied[c] || (startsIn && (box.left() < column.left - 0.05 || box.left() >= column.right)))
                continue;
            // Negative: the distance to a column the text does not reach.
            const double overlap = qMin(box.right(), column.right) - qMax(box.left(), column.left);
            if (overlap > bestOverlap + 1e-9)
                best = c, bestOverlap = overlap;
        }
        if (best >= 0)
            return best;
    }
    return -1;
}

// Whether numbers of the style are amounts shown with two decimals: such are stored rounded to
// the cent, as they are shown; other numbers as they are.
bool showsCents(const PreparedStyle& style)
{
    static const QRegularExpression cents(QStringLiteral("\\.00(?!0)"));
    return ReportXls::excelNumberFormat(style.displayFormat).contains(cents);
}

// The Excel picture of a date shown through the product's date picture ("dd.mm.yyyy hh:nn").
QString excelDateFormat(const QString& displayFormat)
{
    if (displayFormat.isEmpty())
        return QStringLiteral("dd.mm.yyyy hh:mm:ss");
    QString format = displayFormat;
    format.replace(u'n', u'm'); // minutes
    return format;
}

// Cells that look alike share one format: by style, fill and kind of value.
template <typename Workbook>
int formatOf(const PreparedReport& report, const PreparedItem& item, const QColor& fill, Workbook& book,
             QHash<quint64, int>& formats)
{
    const quint64 kind = item.isNumber ? 1 : item.isDate ? 2 : 0;
    const quint64 key = (quint64(item.style) << 34) | (kind << 32) | (fill.isValid() ? fill.rgba() : 0u);
    auto known = formats.constFind(key);
    if (known != formats.cend())
        return *known;
    const PreparedStyle& style = report.style(item.style);
    XlsWorkbook::CellFormat format;
    format.fontFamily = style.fontFamily;
    format.pointSize = style.pointSize;
    format.bold = style.bold;
    format.underline = style.underline;
    format.textColor = style.textColor;
    format.alignment = style.alignment;
    format.fill = fill;
    if (item.isNumber)
        format.numberFormat = ReportXls::excelNumberFormat(style.displayFormat);
    else if (item.isDate)
        format.numberFormat = excelDateFormat(style.displayFormat);
    return *formats.insert(key, book.addFormat(format));
}

QString sheetName(const QString& title)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString name = title;
    name.remove(forbidden);
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Rapor") : name;
}

// Fills the sheet of either workbook from the prepared pages.
template <typename Workbook>
void fillSheet(const PreparedReport& report, Workbook& book, const ReportProgress& progress)
{
    const QVector<SheetColumn> columns = sheetColumns(report);
    book.setLandscape(report.pageLayout.orientation() == QPageLayout::Landscape);
    book.setMargins(report.pageLayout.margins(QPageLayout::Millimeter).left());
    double sheetWidth = 0;
    for (int c = 0; c < columns.size(); ++c) {
        book.setColumnWidth(c, columns[c].right - columns[c].left);
        sheetWidth += columns[c].right - columns[c].left;
    }
    // Printed as wide as the report's page, as the PDF is.
    if (sheetWidth > 0)
        book.setPrintScale(int(100 * report.printableSize().width() / sheetWidth));

    QHash<quint64, int> formats;
    QVector<int> keyed(report.sheetColumns.size(), -1); // key -> sheet column
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].key >= 0)
            keyed[columns[c].key] = c;
    int row = 0;
    QVector<int> filled;    // the filled shapes of the page, in drawing order
    QVector<bool> occupied; // the columns of the line that hold a cell
    QVector<qint8> centStyles(report.styleCount(), -1);
    QVector<std::pair<qint64, int>> texts; // the page's texts by top edge, in drawing order
    for (int p = 0; p < report.pageCount(); ++p) {
        const QVector<PreparedItem>& items = report.pages[p].items;
        texts.clear();
        filled.clear();
        for (int i = 0; i < items.size(); ++i) {
            if (isCellText(items[i]))
                texts.append({grid(items[i].box.top()), i});
            else if (items[i].kind == ReportItem::Kind::Rectangle &&
                     report.style(items[i].style).fill.isValid())
                filled.append(i);
        }
        std::stable_sort(texts.begin(), texts.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        if (!texts.isEmpty())
            book.addPageBreak(row);
        for (auto line = texts.cbegin(); line != texts.cend(); ++row) {
            auto lineEnd = line;
            while (lineEnd != texts.cend() && lineEnd->first == line->first)
                ++lineEnd;
            double height = 0;
            occupied.fill(false, columns.size());
            // Keyed cells first: they own their columns; the others take what is left.
            for (const bool byKey : {true, false}) {
                for (auto text = line; text != lineEnd; ++text) {
                    const int i = text->second;
                    const PreparedItem& item = items[i];
                    if ((item.sheetColumn >= 0) != byKey)
                        continue;
                    const int column =
                        byKey ? keyed[item.sheetColumn] : freeColumn(columns, occupied, item.box);
                    if (column < 0 || occupied[column])
                        continue; // two texts in one place: the first one drawn keeps it
                    occupied[column] = true;
                    height = qMax(height, item.box.height());
                    // The background is the last filled shape drawn under the text's centre.
                    QColor fill = report.style(item.style).fill;
                    for (qsizetype f = filled.size() - 1; f >= 0 && !fill.isValid(); --f)
                        if (filled[f] < i && items[filled[f]].box.contains(item.box.center()))
                            fill = report.style(items[filled[f]].style).fill;
                    const int cellFormat = formatOf(report, item, fill, book, formats);
                    if (item.isNumber) {
                        qint8& cents = centStyles[item.style];
                        if (cents < 0)
                            cents = showsCents(report.style(item.style));
                        book.setNumber(row, column, cents ? Money::roundToCents(item.number) : item.number,
                                       cellFormat);
                    } else if (item.isDate)
                        book.setDate(row, column, item.moment, cellFormat);
                    else
                        book.setText(row, column, item.text, cellFormat);
                }
            }
            book.setRowHeight(row, height);
            line = lineEnd;
        }
        if (progress && !progress(p + 1, report.pageCount()))
            throw ReportCancelled();
    }
}

void writeAll(QIODevice& device, const QByteArray& file)
{
    if (device.write(file) != file.size())
        throw std::runtime_error(device.errorString().toStdString());
}

} // namespace

namespace ReportXls {

QString excelNumberFormat(const QString& displayFormat)
{
    static const QRegularExpression printf(QStringLiteral("%-?\\d*(?:\\.(\\d+))?([nmfdNMFD])"));
    const QRegularExpressionMatch match = printf.match(displayFormat);
    if (match.hasMatch()) {
        const int precision = match.captured(1).isEmpty() ? 2 : match.captured(1).toInt();
        const QString decimals = precision > 0 ? QStringLiteral(".") + QString(precision, u'0') : QString();
        switch (match.captured(2).at(0).toLower().unicode()) {
        case u'n':
            return QStringLiteral("#,##0") + decimals;
        case u'm':
            return QStringLiteral("#,##0") + decimals + QStringLiteral("\" TL\"");
        case u'f':
            return QStringLiteral("0") + decimals;
        default:
            return QStringLiteral("0");
        }
    }
    // The product's float pictures use Excel's own letters.
    if (displayFormat.contains(u'0') || displayFormat.contains(u'#'))
        return displayFormat;
    return QString();
}

void write(const PreparedReport& report, QIODevice& device, const ReportProgress& progress)
{
    XlsWorkbook book;
    fillSheet(report, book, progress);
    book.write(device, sheetName(report.title));
}

void writeXlsx(const PreparedReport& report, QIODevice& device, const ReportProgress& progress)
{
    XlsxWorkbook book(sheetName(report.title));
    fillSheet(report, book, progress);
    writeAll(device, book.file());
}

} // namespace ReportXls
