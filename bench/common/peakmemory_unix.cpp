#include "benchsupport.h"

#include <sys/resource.h>

namespace BenchSupport {

long peakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace BenchSupport
