/*
 * Talks to the X server over the connection Qt already holds, so it can read and change windows
 * that belong to another process. shown() walks the root window's children and narrows them by map
 * state and process id, while minimise() and restore() write the WM_STATE property and then unmap
 * or map the window. Each question to the server is sent and waited for in one statement, and
 * owned() frees the reply.
 */
#include "clientwindows.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace ClientWindows {
namespace {

// qFatal ends the process on any other platform, so callers use the result without a null check.
xcb_connection_t* connection()
{
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        qFatal("the benchmark needs the xcb platform");
    return x11->connection();
}

// xcb hands out replies allocated with malloc, which the caller must free. A failed request gives
// null, which callers test for; the deleter is not run on null.
template <typename Reply> std::unique_ptr<Reply, decltype(&std::free)> owned(Reply* reply)
{
    return {reply, &std::free};
}

// The 0 asks the server to create the atom when the name is still unknown. Nothing is cached, so
// each call costs a round trip.
xcb_atom_t atom(const char* name)
{
    xcb_connection_t* c = connection();
    const auto reply =
        owned(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// One CARDINAL of 32 bits is 4 bytes long. A window without the property, or one already gone,
// gives -1, which matches no real process.
qint64 processOf(xcb_window_t window)
{
    xcb_connection_t* c = connection();
    const auto reply = owned(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return -1;
    return *static_cast<const uint32_t*>(xcb_get_property_value(reply.get()));
}

// WM_STATE serves as both the property and its type; the value is two 32-bit items, the state and
// the icon window, here none.
void setWmState(xcb_window_t window, uint32_t state)
{
    const xcb_atom_t wmState = atom("WM_STATE");
    const uint32_t value[2] = {state, XCB_WINDOW_NONE};
    xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window, wmState, wmState, 32, 2, value);
}

constexpr uint32_t NormalState = 1;
constexpr uint32_t IconicState = 3;

} // namespace

QList<Window> shown(qint64 processId)
{
    xcb_connection_t* c = connection();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    // The server lists children from the bottom of the stack to the top, and the loop keeps that
    // order.
    const auto tree = owned(xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr));
    QList<Window> result;
    if (!tree)
        return result;
    const xcb_window_t* children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const auto attributes =
            owned(xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, children[i]), nullptr));
        // A window can vanish between the two requests, which leaves attributes null. The map
        // state is tested first, which saves the property request for unmapped windows.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE ||
            processOf(children[i]) != processId)
            continue;
        const auto geometry = owned(xcb_get_geometry_reply(c, xcb_get_geometry(c, children[i]), nullptr));
        // The parent is the root, so x and y are screen coordinates.
        if (geometry)
            result.append({children[i], QRect(geometry->x, geometry->y, geometry->width, geometry->height)});
    }
    return result;
}

void minimise(quint32 window)
{
    setWmState(window, IconicState);
    xcb_unmap_window(connection(), window);
    // xcb only queues requests; without the flush the change could sit in the buffer.
    xcb_flush(connection());
}

void restore(quint32 window)
{
    setWmState(window, NormalState);
    xcb_map_window(connection(), window);
    xcb_flush(connection());
}

} // namespace ClientWindows
