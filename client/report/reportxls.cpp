#include "reportxls.h"

#include "compoundfile.h"
#include "reportcancelled.h"
#include "xlsworkbook.h"

#include <QIODevice>
#include <QMap>
#include <QRegularExpression>
#include <stdexcept>

namespace {

// Positions closer than this fall in the same column or row.
qint64 grid(double millimetres)
{
    return qRound64(millimetres * 10);
}

QString sheetName(const QString& title)
{
    static const QRegularExpression forbidden(QStringLiteral("[\\[\\]:*?/\\\\]"));
    QString name = title;
    name.remove(forbidden);
    name = name.trimmed().left(31);
    return name.isEmpty() ? QStringLiteral("Rapor") : name;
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
    auto isCellText = [](const PreparedItem& item) {
        return item.kind == ReportItem::Kind::Text && !item.text.trimmed().isEmpty();
    };

    // Columns: every distinct left edge of a text; widths up to the next edge.
    QMap<qint64, int> columns;
    double rightEdge = 0;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& item : page.items)
            if (isCellText(item)) {
                columns.insert(grid(item.box.left()), 0);
                rightEdge = qMax(rightEdge, item.box.right());
            }
    XlsWorkbook book;
    book.setLandscape(report.pageLayout.orientation() == QPageLayout::Landscape);
    book.setMargins(report.pageLayout.margins(QPageLayout::Millimeter).left());
    {
        int index = 0;
        for (auto column = columns.begin(); column != columns.end(); ++column, ++index) {
            column.value() = index;
            const auto next = std::next(column);
            const double end = next != columns.end() ? next.key() / 10.0 : rightEdge;
            book.setColumnWidth(index, end - column.key() / 10.0);
        }
    }

    int row = 0;
    for (int p = 0; p < report.pageCount(); ++p) {
        const QVector<PreparedItem>& items = report.pages[p].items;
        QMap<qint64, QVector<int>> lines; // top edge -> text items
        for (int i = 0; i < items.size(); ++i)
            if (isCellText(items[i]))
                lines[grid(items[i].box.top())].append(i);
        if (!lines.isEmpty())
            book.addPageBreak(row);
        for (auto line = lines.cbegin(); line != lines.cend(); ++line, ++row) {
            double height = 0;
            for (int i : line.value()) {
                const PreparedItem& item = items[i];
                height = qMax(height, item.box.height());
                // The background is the last filled shape drawn under the text's centre.
                QColor fill = report.style(item.style).fill;
                for (int under = i - 1; under >= 0 && !fill.isValid(); --under) {
                    const PreparedItem& shape = items[under];
                    if (shape.kind != ReportItem::Kind::Line && report.style(shape.style).fill.isValid() &&
                        shape.box.contains(item.box.center()))
                        fill = report.style(shape.style).fill;
                }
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
                    format.numberFormat = excelNumberFormat(style.displayFormat);
                const int cellFormat = book.addFormat(format);
                const int column = columns.value(grid(item.box.left()));
                if (item.isNumber)
                    book.setNumber(row, column, item.number, cellFormat);
                else
                    book.setText(row, column, item.text, cellFormat);
            }
            book.setRowHeight(row, height);
        }
        if (progress && !progress(p + 1, report.pageCount()))
            throw ReportCancelled();
    }

    const QByteArray file =
        compoundFile(QStringLiteral("Workbook"), book.workbookStream(sheetName(report.title)));
    if (device.write(file) != file.size())
        throw std::runtime_error(device.errorString().toStdString());
}

} // namespace ReportXls
