#pragma once

#include "xlsworkbook.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QTemporaryDir>
#include <QVector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

// A one-sheet Excel workbook (.xlsx), written by libxlsxwriter: text, number and date cells with
// the same cell formats as the .xls workbook, column widths, row heights, page breaks, the page
// set-up and the print area. Cells go straight to the library as they are set; the workbook is
// assembled in a temporary folder and read back by file(). Throws std::runtime_error with a
// Turkish text when it cannot be written.
class XlsxWorkbook : public SheetLayout
{
public:
    // The most rows a sheet can hold.
    static constexpr int MaximumRows = 1048576;
    // The most page breaks the library keeps on a sheet; with more the sheet gets none, as the
    // .xls does, and prints its print area with the breaks Excel makes.
    static constexpr int MaximumPageBreaks = 1023;

    using CellFormat = XlsWorkbook::CellFormat;

    explicit XlsxWorkbook(const QString& sheetName);
    ~XlsxWorkbook();
    XlsxWorkbook(const XlsxWorkbook&) = delete;
    XlsxWorkbook& operator=(const XlsxWorkbook&) = delete;

    // The index to give cells of this format.
    int addFormat(const CellFormat& format);
    void setText(int row, int column, const QString& text, int format);
    void setNumber(int row, int column, double number, int format);
    // A date cell, shown with the format's number format.
    void setDate(int row, int column, const QDateTime& moment, int format);
    void setColumnWidth(int column, double millimetres);
    void setRowHeight(int row, double millimetres);
    // A new printed page starts at the row.
    void addPageBreak(int row);

    // Closes the workbook and gives its file; nothing can be added afterwards.
    QByteArray file();

private:
    void growTo(int row, int column);

    QTemporaryDir m_folder;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    QVector<CellFormat> m_formats;
    QVector<lxw_format*> m_cellFormats;
    QVector<int> m_pageBreaks;
};
