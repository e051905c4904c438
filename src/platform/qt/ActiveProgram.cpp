/*
 * Tells whether this program is the active one. With an X11 connection it asks the server: the
 * input focus must be on one of the program's windows, and the active window, if the window
 * manager names one, must be too. Otherwise Qt's application state decides.
 */
#include "ActiveProgram.h"

#include <QGuiApplication>
#include <QWindow>

#if QT_CONFIG(xcb)
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>
#endif

#if QT_CONFIG(xcb)
namespace {

// xcb allocates replies with malloc, so they must be released with free, not delete.
struct FreeReply
{
    void operator()(void *reply) const { std::free(reply); }
};
template<class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeReply>;

bool isOwnWindow(xcb_window_t id)
{
    if (id == XCB_NONE)
        return false;
    // handle() is tested first because winId() would create a native window for a QWindow that has
    // none yet.
    for (const QWindow *window : QGuiApplication::allWindows())
        if (window->handle() && xcb_window_t(window->winId()) == id)
            return true;
    return false;
}

// _NET_ACTIVE_WINDOW of the root window: the window manager's active
// window (XCB_NONE for none), or nothing when it does not name one.
std::optional<xcb_window_t> activeWindowNamedBy(xcb_connection_t *c, xcb_window_t root)
{
    // Looked up on the first call and kept for the life of the process, a failed lookup included.
    static const xcb_atom_t netActiveWindow = [c] {
        static const char name[] = "_NET_ACTIVE_WINDOW";
        const ReplyPtr<xcb_intern_atom_reply_t> reply(
                xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, sizeof name - 1, name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_NONE);
    }();
    if (netActiveWindow == XCB_NONE)
        return std::nullopt;
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            c, xcb_get_property(c, 0, root, netActiveWindow, XCB_ATOM_WINDOW, 0, 1), nullptr));
    // An unset property still brings a reply, with no type and no data, so these checks must come
    // before the value is read.
    if (!reply || reply->type != XCB_ATOM_WINDOW || reply->format != 32
        || xcb_get_property_value_length(reply.get()) < int(sizeof(xcb_window_t)))
        return std::nullopt;
    return *static_cast<const xcb_window_t *>(xcb_get_property_value(reply.get()));
}

bool isActiveOnX11(xcb_connection_t *c)
{
    const ReplyPtr<xcb_get_input_focus_reply_t> focus(
            xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (!focus || !isOwnWindow(focus->focus))
        return false;
    const ReplyPtr<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(c, xcb_query_tree(c, focus->focus), nullptr));
    if (!tree)
        return false;
    const std::optional<xcb_window_t> active = activeWindowNamedBy(c, tree->root);
    // Without a named window the focus alone decides; a named XCB_NONE means inactive, since
    // isOwnWindow rejects it.
    return !active || isOwnWindow(*active);
}

} // namespace
#endif

bool isActiveProgram()
{
#if QT_CONFIG(xcb)
    // The interface is there on every platform of a Qt built with xcb; only
    // the xcb platform has a connection behind it.
    const auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t *connection = x11 ? x11->connection() : nullptr)
        return isActiveOnX11(connection);
#endif
    return QGuiApplication::applicationState() == Qt::ApplicationActive;
}
