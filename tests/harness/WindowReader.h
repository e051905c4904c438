#pragma once

// The one reader of window state in the harness: a connection of its own to
// an X server, reading what the window manager and the X server say about a
// window (geometry, _NET_FRAME_EXTENTS, _NET_WM_STATE, allowed actions, size
// hints, title, class, stacking), asking a program for _NET_WM_PING, and
// sending the window manager the requests a pager or taskbar sends.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include <xcb/xcb.h>

namespace x11test {

class WindowReader
{
public:
    explicit WindowReader(const QString &display); // e.g. ":3"
    ~WindowReader();
    WindowReader(const WindowReader &) = delete;
    WindowReader &operator=(const WindowReader &) = delete;

    bool isValid() const; // connected
    xcb_window_t root() const { return m_root; }
    xcb_atom_t atom(const char *name); // interned once per connection
    QString atomName(xcb_atom_t atom);

    // A window manager manages the screen: the root and the window manager's
    // check window name each other (_NET_SUPPORTING_WM_CHECK) and it lists
    // what it supports (_NET_SUPPORTED).
    bool windowManagerReady();
    QString windowManagerName(); // _NET_WM_NAME of its check window
    QStringList supported();     // _NET_SUPPORTED

    // Geometry as the X server has it: absolute position and size of the
    // window's own area (the client area of a framed window).
    std::optional<QRect> geometry(xcb_window_t window);
    // The window's own pixels (for a composited window, what it drew, not
    // what the screen shows yet); a null image when it cannot be read.
    QImage image(xcb_window_t window);
    bool isViewable(xcb_window_t window);
    bool isOverrideRedirect(xcb_window_t window);

    std::optional<QMargins> frameExtents(xcb_window_t window); // _NET_FRAME_EXTENTS
    // The client area grown by the frame extents, and its top-left corner:
    // the frame as a pager places it. nullopt until the frame is published.
    std::optional<QRect> frameRect(xcb_window_t window);
    std::optional<QPoint> framePosition(xcb_window_t window);
    // The window the window manager put around window (the root's child
    // that holds it; window itself when unframed), and its place as the X
    // server has it now, nullopt unless viewable. While a window manager
    // animates a frame it differs from frameRect().
    xcb_window_t outerWindow(xcb_window_t window);
    std::optional<QRect> outerWindowRect(xcb_window_t window);
    bool exists(xcb_window_t window);
    QStringList netWmState(xcb_window_t window);       // _NET_WM_STATE names
    QStringList allowedActions(xcb_window_t window);   // _NET_WM_ALLOWED_ACTIONS names
    QString title(xcb_window_t window);                // _NET_WM_NAME
    QStringList windowClass(xcb_window_t window);      // WM_CLASS: instance, class
    std::optional<qint64> pid(xcb_window_t window);    // _NET_WM_PID
    std::optional<QSize> minSize(xcb_window_t window); // WM_NORMAL_HINTS
    std::optional<QSize> maxSize(xcb_window_t window);

    xcb_window_t activeWindow();    // _NET_ACTIVE_WINDOW
    xcb_window_t inputFocus();      // where the X server sends keys now
    QList<xcb_window_t> stacking(); // _NET_CLIENT_LIST_STACKING, bottom first
    // Viewable windows anywhere in the tree that carry _NET_WM_PID == pid;
    // with managedOnly, override-redirect ones (hints, menus) left out.
    QList<xcb_window_t> windowsOf(qint64 pid, bool managedOnly = true);
    // The same for the windows whose WM_CLASS instance name is instance,
    // letter case aside (a Windows program's under Wine: "notepad.exe").
    QList<xcb_window_t> windowsOfClass(const QString &instance, bool managedOnly = true);
    // Viewable children of the root with that pid: windows no window
    // manager framed (the hint window).
    bool unframedWindowShown(qint64 pid);

    // The pointer's position on the root window and whether button 1 is down.
    std::optional<std::pair<QPoint, bool>> pointer();

    // Microseconds until the program owning window answered a _NET_WM_PING,
    // or -1 after timeoutMs.
    qint64 ping(xcb_window_t window, int timeoutMs);

    // A client message about window to the window manager (root window).
    bool sendToWindowManager(xcb_window_t window, const char *message,
                             const std::array<uint32_t, 5> &data);

private:
    QByteArray property(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, int format);
    QList<uint32_t> cardinals(xcb_window_t window, const char *property, xcb_atom_t type);
    QStringList atomNames(xcb_window_t window, const char *property);
    std::optional<QSize> normalHintSize(xcb_window_t window, uint32_t flag, int index);
    void collectWindows(xcb_window_t parent, const std::function<bool(xcb_window_t)> &isWanted,
                        bool managedOnly, QList<xcb_window_t> *found);

    xcb_connection_t *m_c = nullptr;
    xcb_window_t m_root = XCB_NONE;
    std::map<QByteArray, xcb_atom_t> m_atoms;
    uint32_t m_pingToken = 0;
};

} // namespace x11test
