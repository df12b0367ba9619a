// The quick order's text input: any bytes as a .csv or Unicode Text file and as pasted text,
// then the column guess over the rows. The rows stay within the limits, and the guess names
// columns the rows have.
#include "fuzzinput.h"
#include "fuzzsheetlimits.h"
#include "quickorderinput.h"

#include <stdexcept>

namespace {

void guess(const QuickOrderRows& rows)
{
    qsizetype width = 0;
    for (const QStringList& row : rows)
        width = qMax(width, row.size());
    const QuickOrderColumns columns = QuickOrderColumns::guess(rows);
    FuzzInput::require(columns.code >= 0 && (columns.code < width || width == 0));
    FuzzInput::require(columns.quantity >= -1 && columns.quantity < qMax<qsizetype>(width, 1));
    FuzzInput::require(columns.quantity != columns.code);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = FuzzInput::bytes(data, size);
    const SheetLimits limits = fuzzSheetLimits();
    SheetCells cells(limits);
    try {
        QuickOrderInput::readCsv(bytes, cells, nullptr);
        const QuickOrderRows rows = cells.rows();
        FuzzInput::require(rows.size() <= limits.keptRows);
        guess(rows);
    } catch (const std::runtime_error& error) {
        FuzzInput::require(*error.what() != '\0');
    }
    guess(QuickOrderInput::fromText(FuzzInput::text(data, size)));
    return 0;
}
