#include "benchsupport.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <psapi.h>

namespace BenchSupport {

long peakKilobytes()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (!GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters))
        return 0;
    return long(counters.PeakWorkingSetSize / 1024);
}

} // namespace BenchSupport
