/*
 * Turns calls for single cells, widths and breaks into libxlsxwriter calls on one open workbook,
 * converting Qt types, millimetres and colours on the way. The constructor opens the workbook and
 * its sheet, addFormat() hands out the indexes the cell setters need, and growTo() checks the row
 * before a cell is written. Page breaks and the page set-up wait for file(), which applies them,
 * closes the workbook and reads the result back. Library error codes go through check(), which
 * throws.
 */
#include "xlsxworkbook.h"

#include <QFile>
#include <stdexcept>
#include <xlsxwriter.h>

namespace {

[[noreturn]] void failed(const QString& reason)
{
    // The text is stored as UTF-8, the encoding in which guarded() reads what() back.
    throw std::runtime_error(QStringLiteral("Excel dosyası oluşturulamadı: %1").arg(reason).toStdString());
}

void check(lxw_error error)
{
    if (error != LXW_NO_ERROR)
        failed(QString::fromUtf8(lxw_strerror(error)));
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
    // Packs the channels as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000.
    return lxw_color_t((color.red() << 16) | (color.green() << 8) | color.blue());
}

// The longest text a cell of a sheet holds.
constexpr int MaximumTextLength = 32767;

} // namespace

XlsxWorkbook::XlsxWorkbook(const QString& sheetName)
{
    if (!m_folder.isValid())
        failed(QStringLiteral("geçici klasör açılamadı."));
    lxw_workbook_options options{};
    const QByteArray temporary = QFile::encodeName(m_folder.path());
    options.tmpdir = const_cast<char*>(temporary.constData());
    m_book = workbook_new_opt(QFile::encodeName(m_folder.filePath(QStringLiteral("rapor.xlsx"))).constData(),
                              &options);
    if (!m_book)
        failed(QStringLiteral("çalışma kitabı açılamadı."));
    m_sheet = workbook_add_worksheet(m_book, sheetName.toUtf8().constData());
    if (!m_sheet) {
        // A constructor that throws gets no destructor call, so the workbook is freed here first.
        lxw_workbook_free(m_book);
        failed(QStringLiteral("çalışma sayfası açılamadı."));
    }
}

// The body runs before m_folder is destroyed, so the library lets go of its files before the
// folder is removed.
XlsxWorkbook::~XlsxWorkbook()
{
    // An unfinished workbook (an error, a cancelled export) is dropped without being written.
    if (m_book)
        lxw_workbook_free(m_book);
}

int XlsxWorkbook::addFormat(const CellFormat& f)
{
    // Equal formats share one index, which is the position in both m_formats and m_cellFormats;
    // the two lists must grow together.
    const qsizetype known = m_formats.indexOf(f);
    if (known >= 0)
        return int(known);
    lxw_format* format = workbook_add_format(m_book);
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
    // Right is tested before centre, and anything else, vertical flags alone included, ends up
    // left.
    format_set_align(format, f.alignment & Qt::AlignRight     ? LXW_ALIGN_RIGHT
                             : f.alignment & Qt::AlignHCenter ? LXW_ALIGN_CENTER
                                                              : LXW_ALIGN_LEFT);
    if (f.fill.isValid()) {
        format_set_pattern(format, LXW_PATTERN_SOLID);
        format_set_bg_color(format, rgb(f.fill));
    }
    m_formats.append(f);
    m_cellFormats.append(format);
    return int(m_formats.size() - 1);
}

void XlsxWorkbook::growTo(int row, int column)
{
    // Rows count from 0, so 1048575 is the last one accepted.
    if (row >= MaximumRows)
        throw std::runtime_error(QStringLiteral("Excel çalışma sayfası en fazla %L1 satır alabilir; "
                                                "raporu daha kısa bir tarih aralığıyla alınız.")
                                     .arg(MaximumRows)
                                     .toStdString());
    extendTo(row, column);
}

void XlsxWorkbook::setText(int row, int column, const QString& text, int format)
{
    growTo(row, column);
    // The cut counts UTF-16 units, of which a text has at least as many as characters, so the
    // library's own length limit is not exceeded. The format must be an index from addFormat().
    check(worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column),
                                 text.left(MaximumTextLength).toUtf8().constData(), m_cellFormats[format]));
}

void XlsxWorkbook::setNumber(int row, int column, double number, int format)
{
    growTo(row, column);
    check(worksheet_write_number(m_sheet, lxw_row_t(row), lxw_col_t(column), number, m_cellFormats[format]));
}

void XlsxWorkbook::setDate(int row, int column, const QDateTime& moment, int format)
{
    // Stored as a plain number: noon on 1 January 1900 is 2.5, and shows as a date only through
    // the number format.
    setNumber(row, column, XlsWorkbook::excelDay(moment), format);
}

void XlsxWorkbook::setColumnWidth(int column, double millimetres)
{
    check(worksheet_set_column(m_sheet, lxw_col_t(column), lxw_col_t(column), excelWidth(millimetres),
                               nullptr));
}

void XlsxWorkbook::setRowHeight(int row, double millimetres)
{
    // Zero or a negative height leaves the row at its default.
    if (millimetres > 0)
        check(worksheet_set_row(m_sheet, lxw_row_t(row), points(millimetres), nullptr));
}

void XlsxWorkbook::addPageBreak(int row)
{
    // Keeps the list strictly ascending and free of 0: calls with 5, 5, 3, 9 leave 5 and 9.
    if (row > 0 && (m_pageBreaks.isEmpty() || m_pageBreaks.last() < row))
        m_pageBreaks.append(row);
}

QByteArray XlsxWorkbook::file()
{
    if (!m_book)
        throw std::logic_error("workbook already closed");
    if (!m_pageBreaks.isEmpty() && m_pageBreaks.size() <= MaximumPageBreaks) {
        std::vector<lxw_row_t> breaks(m_pageBreaks.cbegin(), m_pageBreaks.cend());
        // The library reads the array up to a 0, which is why row 0 must not be among the breaks.
        breaks.push_back(0);
        check(worksheet_set_h_pagebreaks(m_sheet, breaks.data()));
    }
    // Counts become last indexes: 10 rows and 4 columns give 0,0 to 9,3. An empty sheet would give
    // -1, so it gets no print area.
    if (m_rows > 0 && m_columns > 0)
        check(worksheet_print_area(m_sheet, 0, 0, lxw_row_t(m_rows - 1), lxw_col_t(m_columns - 1)));
    if (m_landscape)
        worksheet_set_landscape(m_sheet);
    const double inches = m_margin / 25.4;
    worksheet_set_margins(m_sheet, inches, inches, inches, inches);
    worksheet_set_paper(m_sheet, 9); // A4
    worksheet_set_print_scale(m_sheet, uint16_t(m_scale));

    const lxw_error closed = workbook_close(m_book);
    // Closing frees the workbook even when it fails, so the pointer is cleared before check() can
    // throw; otherwise the destructor would free it again.
    m_book = nullptr;
    check(closed);
    QFile written(m_folder.filePath(QStringLiteral("rapor.xlsx")));
    if (!written.open(QIODevice::ReadOnly))
        failed(written.errorString());
    return written.readAll();
}
