#pragma once

#include <QTest>

// Tests that read a file back with the build machine's own tools (pdftotext and pdftoppm,
// Debian's python3 with xlrd and openpyxl) or print on a printer. Under Wine a Windows test
// starts those Linux programs but never gets their output, and Wine has no printer: on Windows
// these tests skip, and the exports they check are checked by the Linux build of the same code.
#ifdef Q_OS_WIN
#define B2B_NEEDS_HOST_TOOLS()                                                                               \
    QSKIP("reads its output back with the build machine's Linux tools, which a Windows program cannot run")
#define B2B_NEEDS_PRINTER() QSKIP("needs a printer, which Wine does not have")
#else
#define B2B_NEEDS_HOST_TOOLS()                                                                               \
    do {                                                                                                     \
    } while (false)
#define B2B_NEEDS_PRINTER() B2B_NEEDS_HOST_TOOLS()
#endif
