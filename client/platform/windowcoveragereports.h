#pragma once

#include "windowcoverage.h"

namespace Platform {

// The window system's side of WindowCoverage, one file per system.
class CoverageReports
{
public:
    // Asks the window system to report the coverage of the native window; false when it cannot
    // follow it (the window is then not followed).
    static bool startFor(WId window);
    static void report(WId window, bool covered) { WindowCoverage::instance().report(window, covered); }
};

} // namespace Platform
