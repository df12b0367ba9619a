/*
 * Collects cells as a flat list in the order read, beside a table of each kept row's width, and
 * builds full rows only in rows(). Running totals of characters and spanned cells are checked as
 * they grow, so an oversized sheet is refused during reading.
 */
#include "sheetcells.h"

#include "readrefusal.h"

void SheetCells::countCharacters(qsizetype characters)
{
    m_characters += characters;
    if (m_characters > m_limits.characters)
        ReadRefusal::refuse(ReadRefusal::tooMuchText());
}

void SheetCells::set(int row, int column, const QString& text)
{
    if (row < 0 || column < 0)
        ReadRefusal::refuseDamaged();
    if (column > LastColumn)
        ReadRefusal::refuse(ReadRefusal::columnBeyondLast());
    if (text.isEmpty())
        return;
    // Counted before the test for kept rows, so a row past that limit still shows in rowCount().
    m_rowCount = qMax(m_rowCount, row + 1);
    if (row >= m_limits.keptRows)
        return;
    if (m_cells.size() >= m_limits.cells)
        ReadRefusal::refuse(ReadRefusal::tooManyCells());
    countCharacters(text.size());
    widen(row, column + 1);
    m_cells.append({row, column, text});
}

void SheetCells::extendRow(int row, int width)
{
    if (row < 0 || width > LastColumn + 1)
        ReadRefusal::refuseDamaged();
    if (row < m_limits.keptRows && width > 0)
        widen(row, width);
}

void SheetCells::widen(int row, int width)
{
    int& current = m_rowWidths[row];
    if (width > current) {
        // Only the growth is added: a row widened from 3 to 10 cells adds 7, so one far cell costs
        // its whole span.
        m_spannedCells += width - current;
        current = width;
        if (m_spannedCells > m_limits.spannedCells)
            ReadRefusal::refuse(ReadRefusal::tooManyCells());
    }
}

QVector<QStringList> SheetCells::rows() const
{
    QVector<QStringList> rows(qMin(m_rowCount, m_limits.keptRows));
    // Rows without an entry here stay empty lists.
    for (auto width = m_rowWidths.cbegin(); width != m_rowWidths.cend(); ++width) {
        QStringList& row = rows[width.key()];
        row.reserve(width.value());
        while (row.size() < width.value())
            row.append(QString());
    }
    // In the order read: a later cell at the same place wins.
    for (const Cell& cell : m_cells)
        rows[cell.row][cell.column] = cell.text;
    return rows;
}
