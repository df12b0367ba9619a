#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVector>

class ReadProgress;
class SheetCells;

// The dealer's list as rows of cells, from text pasted or typed into the quick order screen or
// from a .csv file, and which of its columns hold the code and the quantity.
using QuickOrderRows = QVector<QStringList>;

namespace QuickOrderInput {

// Text from the clipboard or typed. When a line holds a tab it is a block of spreadsheet cells
// (tab-separated, as every spreadsheet copies them); otherwise each line is "code quantity": the
// last word is the quantity when it is written as a number, and everything before it the code
// (OEM numbers are often written with spaces).
QuickOrderRows fromText(const QString& text);

// A .csv file, or Excel's "Unicode Text", decoded as TextDecoding says. The separator is the one
// of ';', ',' and tab that the first line holds most often outside quotes; quoted cells may hold
// separators, doubled quotes and line breaks. Blank lines are left out.
QuickOrderRows fromCsv(const QByteArray& bytes);
// The same into cells, within their limits while reading; throws std::runtime_error with a
// Turkish text past them, or ReadCancelled.
void readCsv(const QByteArray& bytes, SheetCells& cells, ReadProgress* progress);

// A .csv text of the rows, as fromCsv reads it: ';' between cells (what Turkish spreadsheets
// expect), quotes where a cell needs them, CR LF line ends and a UTF-8 byte-order mark.
QByteArray toCsv(const QuickOrderRows& rows);

// A cell's text without surrounding spaces; empty when the row is shorter.
QString cell(const QStringList& row, int column);

} // namespace QuickOrderInput

// Which columns hold the product code and the quantity, and whether the first row is headings.
struct QuickOrderColumns
{
    int code = 0;
    int quantity = -1; // none: every line orders one piece
    bool headings = false;
    // False when the guess is a guess: the dealer should look at the column choice.
    bool obvious = true;

    // Headings such as "Ürün Kodu", "OEM No", "Miktar", "Adet" name the columns; otherwise the
    // quantity is the rightmost column holding only numbers and the code the first other column
    // that holds anything.
    static QuickOrderColumns guess(const QuickOrderRows& rows);

    bool operator==(const QuickOrderColumns& other) const = default;
};
