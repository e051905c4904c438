#pragma once

// A private desktop session for tests that drive the real executable: an X
// server (Xvfb) with a real window manager of the caller's choice, or a
// headless Wayland compositor with XWayland. Each session picks its own free
// display and has private HOME and XDG folders and, where the window
// manager needs one, a private session D-Bus; every process it starts is
// stopped by its process id. Test programs can run in parallel.

#include "ChildProcess.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace x11test {

enum class WindowManager {
    Openbox,
    KWin,          // kwin_x11, KDE Plasma's
    Mutter,        // mutter --x11, GNOME's
    Xfwm4,         // Xfce's
    Metacity,      // GNOME Flashback's
    MutterWayland, // mutter as a headless Wayland compositor, with XWayland
};

QString windowManagerName(WindowManager wm); // "openbox", "kwin", ...
std::optional<WindowManager> windowManagerNamed(const QString &name);
// TARNVEL_X11_WM names the window manager of a test run; openbox when unset.
// Throws std::runtime_error for an unknown name.
WindowManager windowManagerFromEnvironment();

// The processes whose environment names this Wine prefix (WINEPREFIX):
// its wineserver and every Windows program and service running in it.
QList<pid_t> winePrefixProcesses(const QString &prefix);

// What a session holds besides the X server and the window manager.
struct SessionOptions
{
    // A private session bus even where the window manager needs none.
    bool sessionBus = false;
    // A private Wine prefix (WINEPREFIX) for Windows programs, made when the
    // session starts; its wineserver and programs are ended with it.
    bool winePrefix = false;
};

class X11Session
{
public:
    // Starts Xvfb and openbox and waits until openbox manages the screen.
    // Throws std::runtime_error when either cannot be started.
    X11Session();
    // The same with the given window manager and options.
    explicit X11Session(WindowManager wm, SessionOptions options = {});
    ~X11Session();

    X11Session(const X11Session &) = delete;
    X11Session &operator=(const X11Session &) = delete;

    QString display() const { return m_display; } // e.g. ":3"
    WindowManager windowManager() const { return m_wm; }
    QString waylandDisplay() const { return m_waylandDisplay; } // MutterWayland only
    QString workDir() const { return m_workDir; }      // the private HOME and logs below it
    QString windowManagerLog() const;                  // what the window manager printed
    pid_t serverPid() const { return m_server.pid(); } // Xvfb; -1 without
    pid_t windowManagerPid() const { return m_windowManager.pid(); } // or compositor
    pid_t busPid() const { return m_bus.pid(); }        // the private session bus; -1 without
    QString winePrefix() const { return m_winePrefix; } // empty without one

    // The environment of a program in this session: DISPLAY, XAUTHORITY,
    // the private HOME and XDG folders, the session bus, the Wine prefix; no
    // WAYLAND_DISPLAY and no QT_QPA_PLATFORM.
    QProcessEnvironment environment() const;

    // The session of this process: the one made last of those that exist.
    static X11Session *current();

private:
    bool tryStart(QString *why);
    bool makeFolders(QString *why);
    bool startServer(QString *why);
    bool startBus(QString *why);
    bool startWindowManager(QString *why);
    bool startWaylandCompositor(QString *why);
    bool waitForWindowManager(QString *why);
    bool makeWinePrefix(QString *why);
    void stopWinePrefix();
    QString log(const char *name) const;
    void stop();

    WindowManager m_wm;
    SessionOptions m_options;
    bool m_wantsBus;
    X11Session *m_previous = nullptr; // current() before this one
    ChildProcess m_server;
    ChildProcess m_bus;
    ChildProcess m_windowManager;
    QString m_display;
    QString m_xauthority;
    QString m_waylandDisplay;
    QString m_busAddress;
    QString m_winePrefix;
    QString m_workDir;
};

} // namespace x11test
