#pragma once

// One run of a program in the test's session, seen and driven from outside
// as a user and the window manager would: started (directly, or through a
// command put before it such as `wine`), its window found, read and given
// input.

#include "ChildProcess.h"
#include "WindowReader.h"
#include "Xdotool.h"

#include <QElapsedTimer>
#include <QImage>
#include <QMargins>
#include <QPoint>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <optional>

namespace x11test {

// For a step of a test to take effect on the screen: a window manager may
// take its time, all the more on a busy machine.
constexpr int WaitMs = 5000;

// TARNVEL_X11_RUN_WITH: a command (split at blanks) before the program under
// test, e.g. `wine` for a Windows build; empty when unset.
QStringList runWithFromEnvironment();
// The command starts Windows programs (wine, wine64, a path to either).
bool runsWindowsPrograms(const QStringList &runWith);

// A settings file holding position as the saved one, its lines ending in
// lineEnd.
QByteArray savedAt(QPoint position, const QByteArray &lineEnd = "\n");

class AppUnderTest
{
public:
    // The program under test: executable, or the one TARNVEL_X11_EXE names
    // instead (another build, to compare), started through
    // TARNVEL_X11_RUN_WITH. It is copied into a fresh folder of its own, so
    // each run has its own settings file next to it.
    explicit AppUnderTest(const QString &executable);
    // This executable, copied the same way, started through runWith (empty:
    // directly), whatever the environment says.
    AppUnderTest(const QString &executable, const QStringList &runWith);
    // Runs command where it is, nothing copied (an installed program): a
    // name without a slash is looked up in the PATH of environment().
    struct InPlace
    { };
    AppUnderTest(const QString &command, InPlace);
    // Kills the program if it still runs, and waits until the window
    // manager has let go of its window.
    ~AppUnderTest();

    AppUnderTest(const AppUnderTest &) = delete;
    AppUnderTest &operator=(const AppUnderTest &) = delete;

    QString folder() const { return m_appDir; }  // holds the executable copy; empty InPlace
    QString filePath(const QString &name) const; // a file in folder()
    // The program's settings file, Tarnvel.ini beside the executable copy.
    QString settingsPath() const;
    // What the settings file holds; empty when there is none.
    QByteArray readSettings() const;
    // Writes content as the settings file; false if it cannot be written.
    bool writeSettings(const QByteArray &content) const;
    // Writes the settings file with position as the saved one (lines ended
    // as lineEnd); false if it cannot be written.
    bool writeSavedPosition(QPoint position, const QByteArray &lineEnd = "\n") const;
    // The program's working directory: a fresh folder of its own, away from
    // the executable.
    QString workingDirectory() const;

    // The environment the next start() gives the program: the session's (as
    // this process had it when the object was made), with QT_QPA_PLATFORM=xcb.
    // Change it here, not with qputenv, before starting.
    QProcessEnvironment &environment() { return m_environment; }

    // Sends the program's standard output and error to the file at path
    // rather than to the test's own (set before starting).
    void setOutputLog(const QString &path) { m_outputLog = path; }

    // Starts the program and waits until its top-level window is mapped
    // (timeoutMs < 0: 10 s, or 60 s through a command such as wine, which
    // may start its own services first).
    bool start(int timeoutMs = -1);
    // Starts the program without looking for a window (a Wayland client).
    bool launch();
    QString errorString() const { return m_error; }
    qint64 pid() const { return m_process.pid(); }    // of the process started
    unsigned long window() const { return m_window; } // X id of the client window
    WindowReader &reader() const;                     // the session's window state
    // The program's visible windows other than its main window.
    QList<xcb_window_t> otherWindows() const;
    Xdotool &input(); // the session's pointer and keyboard

    // Window as the X server and the window manager see it.
    QRect clientRect() const; // absolute screen position and size of the client area
    std::optional<QMargins> frameExtents() const; // _NET_FRAME_EXTENTS
    std::optional<QRect> frameRect() const;       // client rect grown by the frame extents
    std::optional<QPoint> framePosition() const;  // its top-left corner: where a pager puts it
    // Where the program has its window, the position it saves: the frame's
    // top-left corner, or under Wine that of Windows' frame round the same
    // client area (DesktopRules::programFrame).
    std::optional<QPoint> position() const;
    QStringList netWmState() const;       // _NET_WM_STATE atoms
    QStringList allowedActions() const;   // _NET_WM_ALLOWED_ACTIONS atoms
    QString title() const;                // _NET_WM_NAME
    std::optional<QSize> minSize() const; // WM_NORMAL_HINTS
    std::optional<QSize> maxSize() const;
    // Mapped, not minimised, and answering the window manager's ping: input
    // sent now reaches the window.
    bool isShownAndResponsive() const;
    // Where the window is and what the window manager says of it, for a
    // failure message.
    QString describe() const;

    // Pixels of the client area as the program drew them (the window's own
    // pixels: a compositing window manager may show the screen late).
    QImage grab() const;

    // Input through the X server. Points are relative to the client area.
    // A click waits until a user could aim at the window: mapped, not
    // minimised, its whole client area inside its frame (no frame still
    // sliding or growing on the screen), and on the screen for as long as
    // the window manager animates a new window (DesktopRules).
    bool click(QPoint pos, int button = 1);
    bool doubleClick(QPoint pos, int button = 1);
    // Keys sent to the window, as xdotool names them, several separated by
    // blanks: "Tab", "shift+Tab space".
    bool key(const QString &keys);
    // Moves the window so that its frame's top-left corner is at topLeft, as
    // a taskbar or pager does for the user (_NET_MOVERESIZE_WINDOW).
    bool moveFrameTo(QPoint topLeft);
    // Moves the window, as above, so that the program has it at position().
    bool moveTo(QPoint position);
    // Asks the window manager to minimise the window (WM_CHANGE_STATE), and
    // to activate it again (_NET_ACTIVE_WINDOW), as a taskbar does.
    bool minimise();
    bool activate();

    // Asks the window manager to close the window (_NET_CLOSE_WINDOW): the
    // window gets WM_DELETE_WINDOW, as from its title-bar close button.
    bool closeByWindowManager();

    bool isRunning() const { return m_process.isRunning(); }
    // The exit code once the program has ended normally within timeoutMs.
    std::optional<int> waitForExit(int timeoutMs = WaitMs);

private:
    QList<xcb_window_t> windowsOfProgram() const;
    void waitUntilWindowManagerLetsGo();
    bool readyForClick();
    bool waitUntilReadyForClick();

    QTemporaryDir m_root;
    QString m_appDir;
    QString m_executable;
    QStringList m_runWith;
    QString m_display;
    QProcessEnvironment m_environment;
    QString m_outputLog;
    mutable ChildProcess m_process;
    mutable std::unique_ptr<WindowReader> m_reader;
    std::unique_ptr<Xdotool> m_input;
    unsigned long m_window = 0;
    xcb_window_t m_outerWindow = XCB_NONE; // the frame the window manager put round m_window
    QElapsedTimer m_shownSince; // since when a user could see the window, as far as known
    QString m_error;
};

} // namespace x11test

// QCOMPARE and QTRY_COMPARE print these as values, not as "<null>".
namespace QTest {
template<>
inline char *toString(const std::optional<QPoint> &point)
{
    return point ? toString(*point) : qstrdup("nothing (no frame published yet)");
}
template<>
inline char *toString(const std::optional<int> &exitCode)
{
    return exitCode ? toString(*exitCode) : qstrdup("nothing (still running, or killed)");
}
} // namespace QTest
