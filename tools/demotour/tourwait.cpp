/*
 * Waits by running nested event loops, testing a condition about every 20 milliseconds until a
 * deadline.
 */
#include "tourwait.h"

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace TourWait {

void pause(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

bool until(const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const QDeadlineTimer deadline(timeoutMilliseconds);
    // Tested before the deadline, so a condition that already holds succeeds even with a timeout
    // of 0.
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        pause(20);
    }
    return true;
}

} // namespace TourWait
