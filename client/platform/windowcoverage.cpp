#include "windowcoverage.h"

#include "windowcoveragereports.h"

namespace Platform {

WindowCoverage& WindowCoverage::instance()
{
    static WindowCoverage coverage;
    return coverage;
}

void WindowCoverage::follow(QWindow* window)
{
    if (!window || !window->handle())
        return;
    const WId id = window->winId();
    if (m_followed.value(id) == window)
        return;
    m_covered.remove(id);
    if (!CoverageReports::startFor(id))
        return;
    m_followed.insert(id, window);
}

bool WindowCoverage::isCovered(const QWindow* window) const
{
    // An id without an entry reads as false, so a window counts as visible until a report says
    // otherwise.
    return window && window->handle() && m_covered.value(window->winId());
}

void WindowCoverage::setCovered(QWindow* window, bool covered)
{
    if (!window || !window->handle() || isCovered(window) == covered)
        return;
    // Stored before the signal, so a slot that calls isCovered() gets the new state.
    m_covered.insert(window->winId(), covered);
    emit coverageChanged(window, covered);
}

void WindowCoverage::report(WId nativeWindow, bool covered)
{
    // The filter sees events for windows that were never followed or are already destroyed; those
    // end here.
    if (QWindow* window = m_followed.value(nativeWindow))
        setCovered(window, covered);
}

} // namespace Platform
