#pragma once

#include "sheetlayout.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QString>
#include <QVector>
#include <functional>

class QIODevice;

// A one-sheet Excel 97-2003 workbook (BIFF8 records): text, number and date cells with fonts,
// number formats, alignment and fills, column widths, row heights, page breaks, the page set-up
// and the print area. write() gives the .xls file: the "Workbook" stream of the records in the
// compound file that holds it.
class XlsWorkbook : public SheetLayout
{
public:
    // The most rows a BIFF8 sheet can hold.
    static constexpr int MaximumRows = 65536;
    // The most page breaks Excel 97-2003 keeps on a sheet. A sheet with more gets none: it prints
    // its print area with the breaks Excel makes.
    static constexpr int MaximumPageBreaks = 1026;

    struct CellFormat
    {
        QString fontFamily = QStringLiteral("Arial");
        double pointSize = 10;
        bool bold = false;
        bool underline = false;
        QColor textColor = Qt::black;
        // Excel's own number format text ("#,##0.00"); empty for General.
        QString numberFormat;
        Qt::Alignment alignment = Qt::AlignLeft;
        QColor fill; // invalid: none

        bool operator==(const CellFormat& other) const = default;
    };

    // The index to give cells of this format.
    int addFormat(const CellFormat& format);
    void setText(int row, int column, const QString& text, int format);
    void setNumber(int row, int column, double number, int format);
    // A date cell: the moment as Excel's day number; the format gives it its date picture.
    void setDate(int row, int column, const QDateTime& moment, int format);
    // Excel's day number of a moment: days since 30 December 1899, the time of day as the fraction.
    static double excelDay(const QDateTime& moment);
    void setColumnWidth(int column, double millimetres);
    void setRowHeight(int row, double millimetres);
    // A new printed page starts at the row.
    void addPageBreak(int row);

    // The .xls file, written to the device as its records are made. Throws std::runtime_error with
    // a Turkish text when the device refuses a write.
    void write(QIODevice& device, const QString& sheetName) const;
    // The "Workbook" stream alone, in memory.
    QByteArray workbookStream(const QString& sheetName) const;

    // Takes the stream's records in order, a part at a time.
    using StreamSink = std::function<void(QByteArrayView records)>;

private:
    void writeStream(const QString& sheetName, const StreamSink& sink) const;

    struct Cell
    {
        int row;
        int column;
        int format;
        bool isNumber;
        double number;
        QString text;
    };

    int colorIndex(const QColor& color) const;
    void growTo(int row, int column);

    QVector<CellFormat> m_formats;
    QVector<Cell> m_cells;
    QVector<double> m_columnWidths;
    QVector<double> m_rowHeights;
    QVector<int> m_pageBreaks;
    QVector<QRgb> m_palette; // the custom colours, from palette slot 8 on
};
