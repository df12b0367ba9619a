// The functions of libfreexl the .xls reader calls, forwarded to the library loaded on the first
// .xls read. Each one is declared by the library's header: a forwarder that does not match its
// declaration does not compile.
#include "delayedlibrary.h"

#include <freexl.h>

namespace {

DelayedLibrary freexl("libfreexl.so.1", "Excel 97-2003 (.xls) dosyaları");

} // namespace

extern "C" {

int freexl_open(const char* path, const void** xls_handle)
{
    B2B_DELAYED_CALL(freexl, freexl_open, path, xls_handle);
}

int freexl_close(const void* xls_handle)
{
    B2B_DELAYED_CALL(freexl, freexl_close, xls_handle);
}

int freexl_get_info(const void* xls_handle, unsigned short what, unsigned int* info)
{
    B2B_DELAYED_CALL(freexl, freexl_get_info, xls_handle, what, info);
}

int freexl_select_active_worksheet(const void* xls_handle, unsigned short sheet_index)
{
    B2B_DELAYED_CALL(freexl, freexl_select_active_worksheet, xls_handle, sheet_index);
}

int freexl_worksheet_dimensions(const void* xls_handle, unsigned int* rows, unsigned short* columns)
{
    B2B_DELAYED_CALL(freexl, freexl_worksheet_dimensions, xls_handle, rows, columns);
}

int freexl_get_cell_value(const void* xls_handle, unsigned int row, unsigned short column,
                          FreeXL_CellValue* value)
{
    B2B_DELAYED_CALL(freexl, freexl_get_cell_value, xls_handle, row, column, value);
}

} // extern "C"
