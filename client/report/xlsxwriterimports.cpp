// The functions of libxlsxwriter the .xlsx workbook calls, forwarded to the library loaded on
// the first workbook written. Each one is declared by the library's header: a forwarder that does
// not match its declaration does not compile.
#include "delayedlibrary.h"

#include <xlsxwriter.h>

namespace {

// The handle that the forwarders below share. The file name carries the library's binary interface
// number, which has to agree with the header compiled against.
DelayedLibrary xlsxwriter("libxlsxwriter.so.4", "Excel (.xlsx) dosyaları");

} // namespace

extern "C" {

// The XlsxWorkbook constructor calls this before any other library function, so the library gets
// loaded here.
lxw_workbook* workbook_new_opt(const char* filename, lxw_workbook_options* options)
{
    B2B_DELAYED_CALL(xlsxwriter, workbook_new_opt, filename, options);
}

// The sheet belongs to the workbook and is freed with it. The result is null when the name is
// refused, for example when it is too long.
lxw_worksheet* workbook_add_worksheet(lxw_workbook* workbook, const char* sheetname)
{
    B2B_DELAYED_CALL(xlsxwriter, workbook_add_worksheet, workbook, sheetname);
}

// Formats belong to the workbook too: the pointers in m_cellFormats are invalid once it is closed
// or freed.
lxw_format* workbook_add_format(lxw_workbook* workbook)
{
    B2B_DELAYED_CALL(xlsxwriter, workbook_add_format, workbook);
}

// Writes the file and frees the workbook, whatever error it returns.
lxw_error workbook_close(lxw_workbook* workbook)
{
    B2B_DELAYED_CALL(xlsxwriter, workbook_close, workbook);
}

// Frees without writing, for a workbook that has not been through workbook_close().
void lxw_workbook_free(lxw_workbook* workbook)
{
    B2B_DELAYED_CALL(xlsxwriter, lxw_workbook_free, workbook);
}

// The text is the library's own and must not be freed; check() copies it into a QString.
char* lxw_strerror(lxw_error error_num)
{
    B2B_DELAYED_CALL(xlsxwriter, lxw_strerror, error_num);
}

void format_set_font_name(lxw_format* format, const char* font_name)
{
    B2B_DELAYED_CALL(xlsxwriter, format_set_font_name, format, font_name);
}

void format_set_font_size(lxw_format* format, double size)
{
    B2B_DELAYED_CALL(xlsxwriter, format_set_font_size, format, size);
}

// Takes the colour as 0xRRGGBB, the form rgb() makes.
void format_set_font_color(lxw_format* format, lxw_color_t color)
{
    B2B_DELAYED_CALL(xlsxwriter, format_set_font_color, format, color);
}

void format_set_bold(lxw_format* format)
{
    B2B_DELAYED_CALL(xlsxwriter, format_set_bold, format);
}

void format_set_underline(lxw_format* format, uint8_t style)
{
    B2B_DELAYED_CALL(xlsxwriter, format_set_underline, format, style);
}

void format_set_align(lxw_format* format, uint8_t alignment)
{
    B2B_DELAYED_CALL(xlsxwriter, format_set_align, format, alignment);
}

void format_set_pattern(lxw_format* format, uint8_t index)
{
    B2B_DELAYED_CALL(xlsxwriter, format_set_pattern, format, index);
}

void format_set_bg_color(lxw_format* format, lxw_color_t color)
{
    B2B_DELAYED_CALL(xlsxwriter, format_set_bg_color, format, color);
}

void format_set_num_format(lxw_format* format, const char* num_format)
{
    // The text follows Excel's US notation, comma for thousands and point for decimals, whatever
    // the user's locale.
    B2B_DELAYED_CALL(xlsxwriter, format_set_num_format, format, num_format);
}

// Expects zero-terminated UTF-8 and zero-based positions; a position outside the sheet comes back
// as an error code.
lxw_error worksheet_write_string(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, const char* string,
                                 lxw_format* format)
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_write_string, worksheet, row, col, string, format);
}

// Dates arrive here as well, since setDate() goes through setNumber().
lxw_error worksheet_write_number(lxw_worksheet* worksheet, lxw_row_t row, lxw_col_t col, double number,
                                 lxw_format* format)
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_write_number, worksheet, row, col, number, format);
}

// Both columns are included in the range, so setColumnWidth() passes the same one twice.
lxw_error worksheet_set_column(lxw_worksheet* worksheet, lxw_col_t first_col, lxw_col_t last_col,
                               double width, lxw_format* format)
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_set_column, worksheet, first_col, last_col, width, format);
}

// The height is in points: 25.4 mm has to arrive as 72.
lxw_error worksheet_set_row(lxw_worksheet* worksheet, lxw_row_t row, double height, lxw_format* format)
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_set_row, worksheet, row, height, format);
}

// No length is passed; a 0 ends the array.
lxw_error worksheet_set_h_pagebreaks(lxw_worksheet* worksheet, lxw_row_t breaks[])
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_set_h_pagebreaks, worksheet, breaks);
}

// The last row and column are inside the area, not one past it.
lxw_error worksheet_print_area(lxw_worksheet* worksheet, lxw_row_t first_row, lxw_col_t first_col,
                               lxw_row_t last_row, lxw_col_t last_col)
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_print_area, worksheet, first_row, first_col, last_row, last_col);
}

void worksheet_set_landscape(lxw_worksheet* worksheet)
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_set_landscape, worksheet);
}

void worksheet_set_paper(lxw_worksheet* worksheet, uint8_t paper_type)
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_set_paper, worksheet, paper_type);
}

// Inches, in the order left, right, top, bottom. file() passes four equal values, so a mix-up
// would show only once they differ.
void worksheet_set_margins(lxw_worksheet* worksheet, double left, double right, double top, double bottom)
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_set_margins, worksheet, left, right, top, bottom);
}

// The scale is a percentage, with 100 as full size.
void worksheet_set_print_scale(lxw_worksheet* worksheet, uint16_t scale)
{
    B2B_DELAYED_CALL(xlsxwriter, worksheet_set_print_scale, worksheet, scale);
}

} // extern "C"
