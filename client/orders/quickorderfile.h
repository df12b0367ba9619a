#pragma once

#include "quickorderinput.h"
#include "sheetcells.h"

class ReadProgress;

// A dealer's list file opened for the quick order (.csv, Excel's "Unicode Text" .txt, .xls,
// .xlsx), read into rows within the limits while reading, on whatever thread calls it: the
// quick order screen calls it on a worker thread.
struct QuickOrderFile
{
    QuickOrderRows rows;
    // One past the last row that holds something, the rows after the kept ones included.
    int rowCount = 0;

    // Throws std::runtime_error with a Turkish text that starts with the file's name (every
    // refusal, running out of memory included), or ReadCancelled.
    static QuickOrderFile read(const QString& path, const SheetLimits& limits, ReadProgress* progress);
};
