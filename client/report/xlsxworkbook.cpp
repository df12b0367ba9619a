#include "xlsxworkbook.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

[[noreturn]] void failed(lxw_error error)
{
    throw std::runtime_error(QStringLiteral("Excel dosyası oluşturulamadı: %1")
                                 .arg(QString::fromUtf8(lxw_strerror(error)))
                                 .toStdString());
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        failed(error);
}

// Excel's column width unit is the width of a digit of the default font, about 1.9 mm.
double excelWidth(double millimetres)
{
    return millimetres / 1.9;
}

double points(double millimetres)
{
    return millimetres * 72.0 / 25.4;
}

lxw_color_t rgb(const QColor& color)
{
    return lxw_color_t((color.red() << 16) | (color.green() << 8) | color.blue());
}

} // namespace

int XlsxWorkbook::addFormat(const CellFormat& format)
{
    const qsizetype known = m_formats.indexOf(format);
    if (known >= 0)
        return int(known);
    m_formats.append(format);
    return int(m_formats.size() - 1);
}

void XlsxWorkbook::growTo(int row, int column)
{
    m_rows = qMax(m_rows, row + 1);
    m_columns = qMax(m_columns, column + 1);
}

void XlsxWorkbook::setText(int row, int column, const QString& text, int format)
{
    growTo(row, column);
    m_cells.append({row, column, format, Kind::Text, 0, text, {}});
}

void XlsxWorkbook::setNumber(int row, int column, double number, int format)
{
    growTo(row, column);
    m_cells.append({row, column, format, Kind::Number, number, {}, {}});
}

void XlsxWorkbook::setDate(int row, int column, const QDateTime& moment, int format)
{
    growTo(row, column);
    m_cells.append({row, column, format, Kind::Date, 0, {}, moment});
}

void XlsxWorkbook::setColumnWidth(int column, double millimetres)
{
    if (m_columnWidths.size() <= column)
        m_columnWidths.resize(column + 1, 0);
    m_columnWidths[column] = millimetres;
}

void XlsxWorkbook::setRowHeight(int row, double millimetres)
{
    if (m_rowHeights.size() <= row)
        m_rowHeights.resize(row + 1, 0);
    m_rowHeights[row] = millimetres;
}

void XlsxWorkbook::addPageBreak(int row)
{
    if (row > 0)
        m_pageBreaks.append(row);
}

QByteArray XlsxWorkbook::file(const QString& sheetName) const
{
    if (m_rows > MaximumRows)
        throw std::runtime_error(QStringLiteral("Excel sayfası en fazla %1 satır alabilir; rapor %2 satır.")
                                     .arg(MaximumRows)
                                     .arg(m_rows)
                                     .toStdString());
    QTemporaryDir folder;
    if (!folder.isValid())
        throw std::runtime_error("Excel dosyası için geçici klasör açılamadı.");
    const QString path = folder.filePath(QStringLiteral("rapor.xlsx"));
    lxw_workbook_options options{};
    const QByteArray temporary = QFile::encodeName(folder.path());
    options.tmpdir = const_cast<char*>(temporary.constData());
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!book)
        throw std::runtime_error("Excel dosyası oluşturulamadı.");
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName.toUtf8().constData());
    if (!sheet) {
        workbook_close(book);
        throw std::runtime_error("Excel sayfası oluşturulamadı.");
    }

    QVector<lxw_format*> formats;
    QVector<lxw_format*> dateFormats(m_formats.size(), nullptr);
    for (const CellFormat& f : m_formats) {
        lxw_format* format = workbook_add_format(book);
        format_set_font_name(format, f.fontFamily.toUtf8().constData());
        format_set_font_size(format, f.pointSize);
        if (f.bold)
            format_set_bold(format);
        if (f.underline)
            format_set_underline(format, LXW_UNDERLINE_SINGLE);
        if (f.textColor != Qt::black)
            format_set_font_color(format, rgb(f.textColor));
        if (!f.numberFormat.isEmpty())
            format_set_num_format(format, f.numberFormat.toUtf8().constData());
        format_set_align(format, f.alignment & Qt::AlignRight     ? LXW_ALIGN_RIGHT
                                 : f.alignment & Qt::AlignHCenter ? LXW_ALIGN_CENTER
                                                                  : LXW_ALIGN_LEFT);
        if (f.fill.isValid()) {
            format_set_pattern(format, LXW_PATTERN_SOLID);
            format_set_bg_color(format, rgb(f.fill));
        }
        formats.append(format);
    }
    auto dateFormat = [&](int index) {
        if (!m_formats[index].numberFormat.isEmpty())
            return formats[index];
        if (!dateFormats[index]) {
            lxw_format* format = workbook_add_format(book);
            const CellFormat& f = m_formats[index];
            format_set_font_name(format, f.fontFamily.toUtf8().constData());
            format_set_font_size(format, f.pointSize);
            if (f.bold)
                format_set_bold(format);
            format_set_num_format(format, "dd.mm.yyyy");
            dateFormats[index] = format;
        }
        return dateFormats[index];
    };

    try {
        for (int c = 0; c < m_columnWidths.size(); ++c)
            if (m_columnWidths[c] > 0)
                check(worksheet_set_column(sheet, lxw_col_t(c), lxw_col_t(c), excelWidth(m_columnWidths[c]),
                                           nullptr));
        for (int r = 0; r < m_rowHeights.size(); ++r)
            if (m_rowHeights[r] > 0)
                check(worksheet_set_row(sheet, lxw_row_t(r), points(m_rowHeights[r]), nullptr));
        for (const Cell& cell : m_cells) {
            const auto row = lxw_row_t(cell.row);
            const auto column = lxw_col_t(cell.column);
            switch (cell.kind) {
            case Kind::Text:
                check(worksheet_write_string(sheet, row, column, cell.text.toUtf8().constData(),
                                             formats[cell.format]));
                break;
            case Kind::Number:
                check(worksheet_write_number(sheet, row, column, cell.number, formats[cell.format]));
                break;
            case Kind::Date: {
                const QDate day = cell.moment.date();
                const QTime time = cell.moment.time();
                lxw_datetime date{day.year(),  day.month(),   day.day(),
                                  time.hour(), time.minute(), time.second() + time.msec() / 1000.0};
                check(worksheet_write_datetime(sheet, row, column, &date, dateFormat(cell.format)));
                break;
            }
            }
        }
    } catch (...) {
        workbook_close(book);
        throw;
    }
    // Excel keeps at most 1,023 manual breaks; the rest of the pages break by the page size.
    std::vector<lxw_row_t> breaks;
    for (int row : m_pageBreaks)
        if (breaks.size() < 1023)
            breaks.push_back(lxw_row_t(row));
    breaks.push_back(0);
    worksheet_set_h_pagebreaks(sheet, breaks.data());
    if (m_landscape)
        worksheet_set_landscape(sheet);
    const double inches = m_margin / 25.4;
    worksheet_set_margins(sheet, inches, inches, inches, inches);
    worksheet_set_paper(sheet, 9); // A4
    worksheet_set_print_scale(sheet, uint16_t(m_scale));

    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        failed(closed);
    QFile written(path);
    if (!written.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Excel dosyası okunamadı: %1").arg(written.errorString()).toStdString());
    return written.readAll();
}
