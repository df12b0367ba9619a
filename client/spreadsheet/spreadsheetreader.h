#pragma once

#include <QByteArray>
#include <QLocale>
#include <QString>

class ReadProgress;
class SheetCells;

// The first worksheet of a dealer's workbook held in memory, read into cells: .xls (Excel
// 97-2003: a compound document holding BIFF8 records) and .xlsx (a zip archive of XML parts),
// both by readers of our own that check every length, offset and count they find and stop at
// the cells' limits while reading. Numbers become text in the dealer's locale, as a spreadsheet
// would paste them. A file that is not what its name says, a password-protected, a damaged or an
// oversized workbook throws std::runtime_error with a Turkish text; a cancelled reading throws
// ReadCancelled.
namespace SpreadsheetReader {

void readXls(const QByteArray& bytes, SheetCells& cells, const QLocale& locale = QLocale(),
             ReadProgress* progress = nullptr);
void readXlsx(const QByteArray& bytes, SheetCells& cells, const QLocale& locale = QLocale(),
              ReadProgress* progress = nullptr);

// A number of a cell as the locale writes it, without group separators.
QString numberText(double value, const QLocale& locale);

} // namespace SpreadsheetReader
