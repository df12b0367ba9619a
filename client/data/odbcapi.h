#pragma once

// The ODBC interface of the system's driver manager (unixODBC on Linux, odbc32 on Windows,
// whose headers need the Windows types declared first).
#ifdef _WIN32
#include <windows.h>
#endif
#include <sql.h>
#include <sqlext.h>
