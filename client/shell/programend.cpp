/*
 * Remembers that the program should end, then runs the handler or exits the event loop.
 */
#include "programend.h"

#include <QCoreApplication>

namespace {
bool wasRequested = false;
std::function<void()>& handler()
{
    static std::function<void()> h;
    return h;
}
} // namespace

namespace ProgramEnd {

void request()
{
    // Set first, because QCoreApplication::exit does nothing while no event loop runs.
    wasRequested = true;
    if (handler())
        handler()();
    else
        QCoreApplication::exit(0);
}

bool requested()
{
    return wasRequested;
}

void setHandler(std::function<void()> h)
{
    handler() = std::move(h);
}

// Leaves the handler installed.
void reset()
{
    wasRequested = false;
}

} // namespace ProgramEnd
