#pragma once

#include <QList>
#include <QRect>

// The measured client's top-level windows on the virtual display, found by the process id that
// every window carries (_NET_WM_PID), and what a window manager would do to one of them. The
// display has no window manager, so the benchmark does its part.
namespace ClientWindows {

struct Window
{
    quint32 id = 0;
    QRect geometry;
};

// The mapped top-level windows of the process, in stacking order from the bottom.
QList<Window> shown(qint64 processId);

// Minimising as a window manager does it: the state "iconic" on the window, then unmapped.
void minimise(quint32 window);
// Back to the normal state, mapped.
void restore(quint32 window);

} // namespace ClientWindows
