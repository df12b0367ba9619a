#pragma once

#include <QByteArray>
#include <QLocale>

class ReadProgress;
class SheetCells;

// The first worksheet of an Excel 97-2003 workbook stream (BIFF8 records): the shared strings
// of the workbook globals and the sheet's text, number, formula result and boolean cells. Every
// length and offset is checked against the record and the stream that hold it.
namespace BiffReader {

// Throws std::runtime_error with a Turkish text, or ReadCancelled.
void read(const QByteArray& stream, SheetCells& cells, const QLocale& locale, ReadProgress* progress);

} // namespace BiffReader
