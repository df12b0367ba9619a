// The .xlsx road: any bytes as a whole workbook (the zip layer), and the same bytes as a sheet's
// XML and its shared strings inside a well-formed package (the XML layer, which the archive's
// checksums would otherwise keep mutations from reaching). Either the cells are read within the
// limits or the file is refused with a text; nothing else.
#include "fuzzinput.h"
#include "fuzzsheetlimits.h"
#include "spreadsheetreader.h"
#include "zipwriter.h"

#include <stdexcept>

namespace {

void read(const QByteArray& bytes)
{
    const SheetLimits limits = fuzzSheetLimits();
    SheetCells cells(limits);
    try {
        SpreadsheetReader::readXlsx(bytes, cells, QLocale::c());
    } catch (const std::runtime_error& error) {
        FuzzInput::require(*error.what() != '\0');
        return;
    }
    const QVector<QStringList> rows = cells.rows();
    FuzzInput::require(rows.size() <= limits.keptRows && rows.size() <= cells.rowCount());
    qsizetype spanned = 0;
    for (const QStringList& row : rows)
        spanned += row.size();
    FuzzInput::require(spanned <= limits.spannedCells);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    read(bytes);
    const qsizetype split = bytes.indexOf('\0');
    read(ZipWriter::workbook(split < 0 ? bytes : bytes.left(split),
                             split < 0 ? QByteArray() : bytes.mid(split + 1), ZipWriter::Method::Stored));
    return 0;
}
