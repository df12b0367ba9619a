// The .xls road: any bytes as a whole workbook (the compound document), and the same bytes as
// the workbook stream inside it (the BIFF8 records, which mutations of a whole file seldom
// reach). Either the cells are read within the limits or the file is refused with a text.
#include "biffreader.h"
#include "fuzzinput.h"
#include "fuzzsheetlimits.h"
#include "spreadsheetreader.h"

#include <stdexcept>

namespace {

template <class Read> void read(Read reader)
{
    const SheetLimits limits = fuzzSheetLimits();
    SheetCells cells(limits);
    try {
        reader(cells);
    } catch (const std::runtime_error& error) {
        FuzzInput::require(*error.what() != '\0');
        return;
    }
    const QVector<QStringList> rows = cells.rows();
    FuzzInput::require(rows.size() <= limits.keptRows && rows.size() <= cells.rowCount());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    read([&](SheetCells& cells) { SpreadsheetReader::readXls(bytes, cells, QLocale::c()); });
    read([&](SheetCells& cells) { BiffReader::read(bytes, cells, QLocale::c(), nullptr); });
    return 0;
}
