#pragma once

#include <QByteArray>
#include <QLocale>

class ReadProgress;
class SheetCells;

// The first worksheet of an .xlsx workbook held in memory: its zip container, the workbook's
// list of sheets and their relations, the shared strings and the sheet's cells, each part read
// as it inflates and within the cells' limits.
namespace XlsxReader {

// Throws std::runtime_error with a Turkish text, or ReadCancelled.
void read(const QByteArray& bytes, SheetCells& cells, const QLocale& locale, ReadProgress* progress);

// The 0-based column of a cell reference ("BC12" -> 54); a reference beyond XFD is refused.
int columnOfReference(QStringView reference);

} // namespace XlsxReader
