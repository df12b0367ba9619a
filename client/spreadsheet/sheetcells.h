#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// What a reader takes of a dealer's file at most. The defaults keep the memory of any file,
// however crafted, well under 256 MB; a dealer's list of 20,000 lines needs a small part of each.
struct SheetLimits
{
    // Rows kept; rows after these are counted, not kept, so that a too long list can be refused
    // with its length without holding it.
    int keptRows = 1048576;
    // Cells that hold something.
    qsizetype cells = 500000;
    // Characters of the cells and of a workbook's shared strings.
    qsizetype characters = 16 * 1024 * 1024;
    // Cells of the rows handed over, the empty ones before a row's last cell included.
    qsizetype spannedCells = 2 * 1024 * 1024;
    // Nesting of a workbook's XML elements.
    int depth = 64;
    // Bytes of one part of a workbook, inflated (streamed, never held whole).
    qint64 partBytes = 64 * 1024 * 1024;
    // Bytes of the file.
    qint64 fileBytes = 32 * 1024 * 1024;
};

// The cells of a sheet as a reader finds them, kept sparse (an empty cell costs nothing) and
// within the limits while reading; a cell beyond them ends the reading with a Turkish refusal.
class SheetCells
{
public:
    // The last column of a sheet, XFD.
    static constexpr int LastColumn = 16383;

    explicit SheetCells(const SheetLimits& limits = {}) : m_limits(limits) {}

    const SheetLimits& limits() const { return m_limits; }
    // A later cell at the same place replaces the earlier one.
    void set(int row, int column, const QString& text);
    // Makes a row at least this wide with empty cells, as a text file's line with empty cells at
    // its end is.
    void extendRow(int row, int width);
    // Counts characters a reader holds beside the cells (shared strings).
    void countCharacters(qsizetype characters);
    // One past the last row that holds something, kept or not.
    int rowCount() const { return m_rowCount; }
    // The kept rows, each as long as its last cell.
    QVector<QStringList> rows() const;

private:
    void widen(int row, int width);

    struct Cell
    {
        int row;
        int column;
        QString text;
    };

    SheetLimits m_limits;
    QVector<Cell> m_cells;
    QHash<int, int> m_rowWidths;
    qsizetype m_spannedCells = 0;
    qsizetype m_characters = 0;
    int m_rowCount = 0;
};
