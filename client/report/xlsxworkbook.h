#pragma once

#include "xlsworkbook.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVector>

// A one-sheet Excel workbook (.xlsx), written by libxlsxwriter: text, number and date cells with
// the same cell formats as the .xls workbook, column widths, row heights, page breaks and the
// page set-up.
class XlsxWorkbook
{
public:
    // The most rows a sheet can hold.
    static constexpr int MaximumRows = 1048576;

    using CellFormat = XlsWorkbook::CellFormat;

    // The index to give cells of this format.
    int addFormat(const CellFormat& format);
    void setText(int row, int column, const QString& text, int format);
    void setNumber(int row, int column, double number, int format);
    // A date cell, shown with the format's number format ("dd.mm.yyyy" when it has none).
    void setDate(int row, int column, const QDateTime& moment, int format);
    void setColumnWidth(int column, double millimetres);
    void setRowHeight(int row, double millimetres);
    // A new printed page starts at the row.
    void addPageBreak(int row);
    void setLandscape(bool landscape) { m_landscape = landscape; }
    void setMargins(double millimetres) { m_margin = millimetres; }
    // Printed at this percentage (10 to 100).
    void setPrintScale(int percent) { m_scale = qBound(10, percent, 100); }

    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    // The workbook file; libxlsxwriter writes it into a temporary file first. Throws
    // std::runtime_error with a Turkish text when it cannot be written.
    QByteArray file(const QString& sheetName) const;

private:
    enum class Kind
    {
        Text,
        Number,
        Date
    };
    struct Cell
    {
        int row;
        int column;
        int format;
        Kind kind;
        double number;
        QString text;
        QDateTime moment;
    };

    void growTo(int row, int column);

    QVector<CellFormat> m_formats;
    QVector<Cell> m_cells;
    QVector<double> m_columnWidths;
    QVector<double> m_rowHeights;
    QVector<int> m_pageBreaks;
    int m_rows = 0;
    int m_columns = 0;
    bool m_landscape = false;
    double m_margin = 10;
    int m_scale = 100;
};
