#include "windowcoveragereports.h"

#include <QAbstractNativeEventFilter>
#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS) && QT_CONFIG(xcb) && __has_include(<xcb/xcb.h>)
#include <cstdlib>
#include <dlfcn.h>
#include <xcb/xcb.h>
#define B2B_TRY_XCB 1
#endif

namespace Platform {

#ifdef B2B_TRY_XCB
namespace {
// The window system's reports, read from the events Qt receives; none is taken away from Qt.
class VisibilityFilter : public QAbstractNativeEventFilter
{
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        switch (event->response_type & 0x7f) {
        case XCB_VISIBILITY_NOTIFY: {
            const auto* visibility = static_cast<const xcb_visibility_notify_event_t*>(message);
            CoverageReports::report(visibility->window, visibility->state == XCB_VISIBILITY_FULLY_OBSCURED);
            break;
        }
        case XCB_EXPOSE:
            // A window asked to draw part of itself is not covered entirely, even if something
            // else has since reset the events it asks for.
            CoverageReports::report(static_cast<const xcb_expose_event_t*>(message)->window, false);
            break;
        default:
            break;
        }
        return false;
    }
};

// libxcb as Qt's X11 connection uses it, opened here so that the client needs it only where X11
// runs.
struct Xcb
{
    using GetAttributes = xcb_get_window_attributes_cookie_t (*)(xcb_connection_t*, xcb_window_t);
    using GetAttributesReply = xcb_get_window_attributes_reply_t* (*)(xcb_connection_t*,
                                                                      xcb_get_window_attributes_cookie_t,
                                                                      xcb_generic_error_t**);
    using ChangeAttributes = xcb_void_cookie_t (*)(xcb_connection_t*, xcb_window_t, uint32_t, const void*);
    using Flush = int (*)(xcb_connection_t*);

    xcb_connection_t* connection = nullptr;
    GetAttributes getAttributes = nullptr;
    GetAttributesReply getAttributesReply = nullptr;
    ChangeAttributes changeAttributes = nullptr;
    Flush flush = nullptr;
    bool usable() const
    {
        return connection && getAttributes && getAttributesReply && changeAttributes && flush;
    }
};

Xcb xcb()
{
    Xcb result;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!application || QGuiApplication::platformName() != QLatin1String("xcb"))
        return result;
    auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
    static void* library = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    if (!x11 || !library)
        return result;
    result.connection = x11->connection();
    result.getAttributes = reinterpret_cast<Xcb::GetAttributes>(dlsym(library, "xcb_get_window_attributes"));
    result.getAttributesReply =
        reinterpret_cast<Xcb::GetAttributesReply>(dlsym(library, "xcb_get_window_attributes_reply"));
    result.changeAttributes =
        reinterpret_cast<Xcb::ChangeAttributes>(dlsym(library, "xcb_change_window_attributes"));
    result.flush = reinterpret_cast<Xcb::Flush>(dlsym(library, "xcb_flush"));
    return result;
}

// Adds the visibility reports to the events that the native window already asks for.
bool askForVisibilityReports(WId window)
{
    const Xcb x = xcb();
    if (!x.usable())
        return false;
    xcb_get_window_attributes_reply_t* attributes =
        x.getAttributesReply(x.connection, x.getAttributes(x.connection, xcb_window_t(window)), nullptr);
    if (!attributes)
        return false;
    const uint32_t events = attributes->your_event_mask | XCB_EVENT_MASK_VISIBILITY_CHANGE;
    std::free(attributes);
    x.changeAttributes(x.connection, xcb_window_t(window), XCB_CW_EVENT_MASK, &events);
    x.flush(x.connection);
    return true;
}

} // namespace
#endif

bool CoverageReports::startFor(WId window)
{
#ifdef B2B_TRY_XCB
    static VisibilityFilter filter;
    if (!askForVisibilityReports(window))
        return false;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
    return true;
#else
    // Nothing reports it here (offscreen, Wayland): a window never reads as covered.
    Q_UNUSED(window);
    return true;
#endif
}

} // namespace Platform
