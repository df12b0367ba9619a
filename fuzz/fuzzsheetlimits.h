#pragma once

#include "sheetcells.h"

// Limits small enough that the fuzz targets reach every one of them within inputs of a few KB.
inline SheetLimits fuzzSheetLimits()
{
    SheetLimits limits;
    limits.keptRows = 200;
    limits.cells = 2000;
    limits.characters = 100000;
    limits.spannedCells = 20000;
    limits.partBytes = 1024 * 1024;
    return limits;
}
