#include "windowcoveragereports.h"

// <windows.h> first: the other Windows headers need its types.
#include <windows.h>

#include <QSet>
#include <QTimer>
#include <dwmapi.h>

// Windows sends no report of a window being covered, so the client works it out: after any
// window is moved, sized, shown, hidden or brought forward (the system's window events), each
// followed window's rectangle less the rectangles of the visible windows above it.
namespace Platform {

namespace {

QSet<HWND>& followed()
{
    static QSet<HWND> windows;
    return windows;
}

bool cloaked(HWND window)
{
    // A window on another virtual desktop, or a suspended store app, is "visible" but not drawn.
    DWORD value = 0;
    return SUCCEEDED(DwmGetWindowAttribute(window, DWMWA_CLOAKED, &value, sizeof value)) && value != 0;
}

bool covered(HWND window)
{
    if (!IsWindow(window))
        return false;
    if (IsIconic(window))
        return true;
    RECT own;
    GetWindowRect(window, &own);
    HRGN left = CreateRectRgnIndirect(&own);
    for (HWND above = GetWindow(window, GW_HWNDPREV); above; above = GetWindow(above, GW_HWNDPREV)) {
        if (!IsWindowVisible(above) || IsIconic(above) || cloaked(above))
            continue;
        RECT rect;
        GetWindowRect(above, &rect);
        HRGN other = CreateRectRgnIndirect(&rect);
        const int kind = CombineRgn(left, left, other, RGN_DIFF);
        DeleteObject(other);
        if (kind == NULLREGION)
            break;
    }
    RECT box;
    const bool nothingLeft = GetRgnBox(left, &box) == NULLREGION;
    DeleteObject(left);
    return nothingLeft;
}

void recheck()
{
    for (HWND window : followed())
        CoverageReports::report(reinterpret_cast<WId>(window), covered(window));
}

void CALLBACK windowEvent(HWINEVENTHOOK, DWORD, HWND, LONG object, LONG, DWORD, DWORD)
{
    if (object != OBJID_WINDOW)
        return;
    // Dragging a window sends many events: one check after they settle.
    static bool pending = false;
    if (pending)
        return;
    pending = true;
    QTimer::singleShot(100, [] {
        pending = false;
        recheck();
    });
}

} // namespace

bool CoverageReports::startFor(WId window)
{
    // Out of context: the events come through the GUI thread's message loop.
    static const bool hooked = SetWinEventHook(EVENT_SYSTEM_FOREGROUND, EVENT_SYSTEM_MINIMIZEEND, nullptr,
                                               windowEvent, 0, 0, WINEVENT_OUTOFCONTEXT) &&
                               SetWinEventHook(EVENT_OBJECT_SHOW, EVENT_OBJECT_LOCATIONCHANGE, nullptr,
                                               windowEvent, 0, 0, WINEVENT_OUTOFCONTEXT);
    if (!hooked)
        return false;
    followed().insert(reinterpret_cast<HWND>(window));
    return true;
}

} // namespace Platform
