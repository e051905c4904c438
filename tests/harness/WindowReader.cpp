/*
 * Asks the X server about windows over one private xcb connection and turns the replies into Qt
 * types. Property queries resolve names through atom() and its cache, fetch values through
 * property() or cardinals(), and leave their meaning to the named methods. A window can vanish
 * between two requests, so a failed reply becomes an empty value, nullopt or false. ping() and
 * sendToWindowManager() send client messages over the same connection, and ping() alone reads its
 * events, which the constructor selects on the root window.
 */
#include "WindowReader.h"

#include "XcbProperty.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <cstdlib>
#include <cstring>

#include <poll.h>

namespace x11test {
namespace {

// WM_SIZE_HINTS flags (ICCCM 4.1.2.3).
constexpr uint32_t PMinSize = 1 << 4, PMaxSize = 1 << 5;

using xcb::own;

} // namespace

WindowReader::WindowReader(const QString &display)
{
    // xcb_connect returns an object even when it cannot connect, so failure has to be asked for
    // separately and the destructor disconnects in both cases.
    m_c = xcb_connect(display.toLocal8Bit().constData(), nullptr);
    if (xcb_connection_has_error(m_c))
        return;
    // The first screen's root; after a failed connection m_root stays XCB_NONE.
    m_root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    // A program answers a ping by sending it on to the root window, where
    // this connection hears it: Qt sends it to StructureNotify listeners,
    // Wine to SubstructureNotify ones.
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Has to be selected before the first ping is sent, or the server would not deliver the answer
    // to this connection.
    xcb_change_window_attributes(m_c, m_root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(m_c);
}

WindowReader::~WindowReader()
{
    xcb_disconnect(m_c);
}

bool WindowReader::isValid() const
{
    // Also turns false when the server goes away later. xcb keeps that error for good, so the
    // caller needs a new reader to connect again.
    return !xcb_connection_has_error(m_c);
}

xcb_atom_t WindowReader::atom(const char *name)
{
    const auto known = m_atoms.find(QByteArray(name));
    if (known != m_atoms.end())
        return known->second;
    const xcb_atom_t result = xcb::internAtom(m_c, name);
    // A failed lookup is not cached, so the next call asks the server again.
    if (result != XCB_NONE)
        m_atoms.emplace(QByteArray(name), result);
    return result;
}

QString WindowReader::atomName(xcb_atom_t atom)
{
    auto reply = own(xcb_get_atom_name_reply(m_c, xcb_get_atom_name(m_c, atom), nullptr));
    if (!reply)
        return {};
    // The name in the reply has no terminating null, so its length must be passed along.
    return QString::fromLatin1(xcb_get_atom_name_name(reply.get()),
                               xcb_get_atom_name_name_length(reply.get()));
}

QByteArray WindowReader::property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                                  int format)
{
    return QByteArray::fromStdString(xcb::propertyBytes(m_c, window, property, type, format));
}

QList<uint32_t> WindowReader::cardinals(xcb_window_t window, const char *name, xcb_atom_t type)
{
    const std::vector<uint32_t> values = xcb::cardinals(m_c, window, atom(name), type);
    return QList<uint32_t>(values.begin(), values.end());
}

QStringList WindowReader::atomNames(xcb_window_t window, const char *name)
{
    QStringList names;
    for (const uint32_t a : cardinals(window, name, XCB_ATOM_ATOM))
        names << atomName(a);
    return names;
}

bool WindowReader::windowManagerReady()
{
    // Reading the property a second time from the window it names rules out a value left on the
    // root by a window manager that has ended: its check window is gone or no longer names itself.
    const QList<uint32_t> check = cardinals(m_root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    if (check.size() != 1)
        return false;
    const QList<uint32_t> self = cardinals(check[0], "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return self.size() == 1 && self[0] == check[0]
            && !cardinals(m_root, "_NET_SUPPORTED", XCB_ATOM_ATOM).isEmpty();
}

QString WindowReader::windowManagerName()
{
    const QList<uint32_t> check = cardinals(m_root, "_NET_SUPPORTING_WM_CHECK", XCB_ATOM_WINDOW);
    return check.size() == 1 ? title(check[0]) : QString();
}

QStringList WindowReader::supported()
{
    return atomNames(m_root, "_NET_SUPPORTED");
}

std::optional<QRect> WindowReader::geometry(xcb_window_t window)
{
    // GetGeometry gives a position relative to the parent, which for a framed window is the frame.
    // Only the size is taken from it, and the position comes from originOnRoot().
    auto geometry = own(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
    const std::optional<xcb::Point> origin = xcb::originOnRoot(m_c, m_root, window);
    if (!geometry || !origin)
        return std::nullopt;
    return QRect(origin->x, origin->y, geometry->width, geometry->height);
}

std::optional<QRect> WindowReader::frameRect(xcb_window_t window)
{
    const std::optional<QMargins> extents = frameExtents(window);
    // Without published extents the geometry is not asked for, and one nullopt stands for either
    // failure.
    const std::optional<QRect> client = extents ? geometry(window) : std::nullopt;
    if (!client)
        return std::nullopt;
    // A client area at (100,100) of 200x100 with extents left 5, top 20, right 5, bottom 5 gives
    // (95,80) and 210x125.
    return client->marginsAdded(*extents);
}

std::optional<QPoint> WindowReader::framePosition(xcb_window_t window)
{
    const std::optional<xcb::Point> at =
            xcb::framePosition(m_c, m_root, window, atom("_NET_FRAME_EXTENTS"));
    if (!at)
        return std::nullopt;
    return QPoint(at->x, at->y);
}

xcb_window_t WindowReader::outerWindow(xcb_window_t window)
{
    // Climbs one parent at a time until the parent is the root. The limit of 16 levels bounds the
    // number of round trips; a deeper window, or one destroyed on the way, gives XCB_NONE.
    for (int depth = 0; depth < 16; ++depth) {
        auto tree = own(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, window), nullptr));
        if (!tree)
            return XCB_NONE;
        if (tree->parent == m_root)
            return window;
        window = tree->parent;
    }
    return XCB_NONE;
}

std::optional<QRect> WindowReader::outerWindowRect(xcb_window_t window)
{
    const xcb_window_t outer = outerWindow(window);
    if (outer == XCB_NONE || !isViewable(outer))
        return std::nullopt;
    return geometry(outer);
}

bool WindowReader::exists(xcb_window_t window)
{
    // The server describes only a window it knows, so the presence of a reply is the answer,
    // whether the window is mapped or not.
    return bool(own(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr)));
}

QImage WindowReader::image(xcb_window_t window)
{
    auto geometry = own(xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr));
    // Only these depths match the two QImage formats used below; others give a null image.
    if (!geometry || (geometry->depth != 24 && geometry->depth != 32))
        return {};
    // Fails for a window that is not viewable, and the missing reply then counts as zero bytes.
    // The plane mask ~0u asks for all planes.
    auto reply = own(xcb_get_image_reply(m_c,
                                         xcb_get_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0,
                                                       geometry->width, geometry->height, ~0u),
                                         nullptr));
    const int bytes = reply ? xcb_get_image_data_length(reply.get()) : 0;
    // Guards the view below, which reads four bytes for each pixel: a 100x50 window needs 20000
    // bytes.
    if (bytes < geometry->width * geometry->height * 4)
        return {};
    // 32 bits a pixel, as every TrueColor visual of depth 24 or 32 on Xvfb.
    const QImage view(
            xcb_get_image_data(reply.get()), geometry->width, geometry->height, geometry->width * 4,
            geometry->depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    // The view only borrows the reply's buffer, so the caller must get a deep copy that does not
    // depend on it.
    return view.copy();
}

bool WindowReader::isViewable(xcb_window_t window)
{
    auto attributes = own(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
    // Viewable means mapped with all ancestors mapped too; a mapped window inside an unmapped
    // frame does not count.
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

bool WindowReader::isOverrideRedirect(xcb_window_t window)
{
    auto attributes = own(
            xcb_get_window_attributes_reply(m_c, xcb_get_window_attributes(m_c, window), nullptr));
    return attributes && attributes->override_redirect;
}

std::optional<QMargins> WindowReader::frameExtents(xcb_window_t window)
{
    const std::optional<xcb::FrameExtents> e =
            xcb::frameExtents(m_c, window, atom("_NET_FRAME_EXTENTS"));
    if (!e)
        return std::nullopt;
    return QMargins(e->left, e->top, e->right, e->bottom);
}

QStringList WindowReader::netWmState(xcb_window_t window)
{
    return atomNames(window, "_NET_WM_STATE");
}

QStringList WindowReader::allowedActions(xcb_window_t window)
{
    return atomNames(window, "_NET_WM_ALLOWED_ACTIONS");
}

QString WindowReader::title(xcb_window_t window)
{
    // Only _NET_WM_NAME is read, with no fallback to the older WM_NAME, so a window that sets just
    // that one has an empty title here.
    return QString::fromUtf8(property(window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8));
}

QStringList WindowReader::windowClass(xcb_window_t window)
{
    // WM_CLASS holds two null-terminated strings in a row. Splitting "a\0B\0" at the nulls gives
    // "a", "B" and an empty rest, which is dropped.
    const QByteArray bytes = property(window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8);
    QStringList parts;
    for (const QByteArray &part : bytes.split('\0'))
        if (!part.isEmpty())
            parts << QString::fromLatin1(part);
    return parts;
}

std::optional<qint64> WindowReader::pid(xcb_window_t window)
{
    const QList<uint32_t> v = cardinals(window, "_NET_WM_PID", XCB_ATOM_CARDINAL);
    if (v.size() != 1)
        return std::nullopt;
    return qint64(v[0]);
}

std::optional<QSize> WindowReader::normalHintSize(xcb_window_t window, uint32_t flag, int index)
{
    // WM_SIZE_HINTS: flags, 4 obsolete fields, min width/height, max width/height, ...
    const QList<uint32_t> v = cardinals(window, "WM_NORMAL_HINTS", XCB_ATOM_WM_SIZE_HINTS);
    // The value must reach past both numbers of the pair (9 entries for index 7), and the flag
    // must be set, since the fields hold numbers even when the program did not mean them as hints.
    if (v.size() < index + 2 || !(v[0] & flag))
        return std::nullopt;
    return QSize(int(v[index]), int(v[index + 1]));
}

std::optional<QSize> WindowReader::minSize(xcb_window_t window)
{
    // Entry 0 holds the flags and 1 to 4 the obsolete fields, so the minimum width and height are
    // entries 5 and 6, and the maximum ones 7 and 8.
    return normalHintSize(window, PMinSize, 5);
}

std::optional<QSize> WindowReader::maxSize(xcb_window_t window)
{
    return normalHintSize(window, PMaxSize, 7);
}

xcb_window_t WindowReader::activeWindow()
{
    // The first value (xfwm4 writes a second one).
    const QList<uint32_t> v = cardinals(m_root, "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return v.isEmpty() ? xcb_window_t(XCB_NONE) : v[0];
}

xcb_window_t WindowReader::inputFocus()
{
    auto reply = own(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    // The focus need not be a window: the reply can also hold XCB_INPUT_FOCUS_POINTER_ROOT (1),
    // when keys follow the pointer.
    return reply ? reply->focus : xcb_window_t(XCB_NONE);
}

QList<xcb_window_t> WindowReader::stacking()
{
    return cardinals(m_root, "_NET_CLIENT_LIST_STACKING", XCB_ATOM_WINDOW);
}

// Walks the tree depth first and appends matches to found, bottom-most sibling first, as QueryTree
// lists them. The two public searches differ only in the isWanted test they pass.
void WindowReader::collectWindows(xcb_window_t parent,
                                  const std::function<bool(xcb_window_t)> &isWanted,
                                  bool managedOnly, QList<xcb_window_t> *found)
{
    auto tree = own(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, parent), nullptr));
    if (!tree)
        return;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t child = children[i];
        // Nothing below an unviewable window can be viewable, so its whole subtree is skipped.
        if (!isViewable(child))
            continue;
        if (isWanted(child)) {
            if (!managedOnly || !isOverrideRedirect(child))
                found->append(child);
            // The search does not go below a match, even one left out as override-redirect, so
            // windows nested inside it are not reported as well.
            continue;
        }
        collectWindows(child, isWanted, managedOnly, found);
    }
}

QList<xcb_window_t> WindowReader::windowsOf(qint64 pid, bool managedOnly)
{
    QList<xcb_window_t> found;
    collectWindows(
            m_root,
            [&](xcb_window_t w) {
                // Comparing whole lists also rejects a window without exactly one value, such as a
                // frame that carries no pid.
                return cardinals(w, "_NET_WM_PID", XCB_ATOM_CARDINAL)
                        == QList<uint32_t>{uint32_t(pid)};
            },
            managedOnly, &found);
    return found;
}

QList<xcb_window_t> WindowReader::windowsOfClass(const QString &instance, bool managedOnly)
{
    QList<xcb_window_t> found;
    collectWindows(
            m_root,
            [&](xcb_window_t w) {
                // value(0) is an empty string for a window without a class, so it matches no real
                // instance name.
                return windowClass(w).value(0).compare(instance, Qt::CaseInsensitive) == 0;
            },
            managedOnly, &found);
    return found;
}

bool WindowReader::unframedWindowShown(qint64 pid)
{
    // Looks at the root's direct children only. A framed client sits inside its frame, one level
    // further down, and so is not counted.
    auto tree = own(xcb_query_tree_reply(m_c, xcb_query_tree(m_c, m_root), nullptr));
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const QList<uint32_t> owner = cardinals(children[i], "_NET_WM_PID", XCB_ATOM_CARDINAL);
        if (owner.size() == 1 && owner[0] == uint32_t(pid) && isViewable(children[i]))
            return true;
    }
    return false;
}

std::optional<std::pair<QPoint, bool>> WindowReader::pointer()
{
    auto reply = own(xcb_query_pointer_reply(m_c, xcb_query_pointer(m_c, m_root), nullptr));
    if (!reply)
        return std::nullopt;
    return std::make_pair(QPoint(reply->root_x, reply->root_y),
                          bool(reply->mask & XCB_KEY_BUT_MASK_BUTTON_1));
}

qint64 WindowReader::ping(xcb_window_t window, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    // A fresh number for each ping keeps a late answer to an earlier, timed-out one from being
    // taken for this one.
    const uint32_t token = ++m_pingToken;
    const xcb_atom_t protocols = atom("WM_PROTOCOLS"), pingAtom = atom("_NET_WM_PING");
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = protocols;
    event.data.data32[0] = pingAtom;
    event.data.data32[1] = token;
    event.data.data32[2] = window;
    // With an empty event mask the server sends the event to the client that created the window,
    // which is the program being asked.
    xcb_send_event(m_c, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
    xcb_flush(m_c);
    for (;;) {
        // Drains the queue before sleeping, because xcb may already have read the answer from the
        // socket, where poll() would no longer see it. Events that are not the answer are dropped.
        while (xcb_generic_event_t *e = xcb_poll_for_event(m_c)) {
            const auto *answer = reinterpret_cast<const xcb_client_message_event_t *>(e);
            // The top bit of response_type marks events made by SendEvent, as this answer is, so
            // it is masked off before comparing.
            const bool ours = (e->response_type & 0x7f) == XCB_CLIENT_MESSAGE
                    && answer->type == protocols && answer->data.data32[0] == pingAtom
                    && answer->data.data32[1] == token;
            std::free(e);
            if (ours)
                return elapsed.nsecsElapsed() / 1000;
        }
        // Worked out anew in each round, so unrelated events or an interrupted poll() do not
        // extend the timeout. A lost connection ends the wait at once.
        const qint64 left = timeoutMs - elapsed.elapsed();
        if (left <= 0 || xcb_connection_has_error(m_c))
            return -1;
        pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
        poll(&p, 1, int(left));
    }
}

bool WindowReader::sendToWindowManager(xcb_window_t window, const char *message,
                                       const std::array<uint32_t, 5> &data)
{
    xcb_client_message_event_t event;
    std::memset(&event, 0, sizeof event);
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(message);
    std::copy(data.begin(), data.end(), event.data.data32);
    // Sent to the root with the substructure masks, because the window manager is the client that
    // selects them there; event.window still names the window meant.
    xcb_send_event(m_c, 0, m_root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
    // True says only that the request was written to the server, not that the window manager acted
    // on it. Callers have to watch the window state for that.
    return xcb_flush(m_c) > 0;
}

} // namespace x11test
