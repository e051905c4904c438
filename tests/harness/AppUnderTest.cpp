/*
 * Gives a program a folder of its own, starts it on the X display, directly or through another
 * command, and lets a test watch and operate its main window. start() calls launch() and waits for
 * the window; the id it stores in m_window is what the later methods work on, so it has to come
 * first. Reading goes through a WindowReader, mouse and keys through Xdotool, while moving,
 * minimising, activating and closing are requests to the window manager, whose effect a caller has
 * to wait for. Failures to set up, start or become clickable leave their text in m_error.
 */
#include "AppUnderTest.h"

#include "DesktopRules.h"
#include "X11Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace x11test {

// Splits at spaces and knows no quoting, so an argument cannot contain a space. Unset or empty
// gives an empty list, which means the program is run directly.
QStringList runWithFromEnvironment()
{
    return qEnvironmentVariable("TARNVEL_X11_RUN_WITH").split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Only the file name of the first word counts: `/usr/bin/wine64` qualifies, `env wine` does not.
bool runsWindowsPrograms(const QStringList &runWith)
{
    return !runWith.isEmpty()
            && QFileInfo(runWith.first()).fileName().startsWith(QLatin1String("wine"));
}

// Takes `command` where it is, without a copy. The other constructors delegate to this one, so
// environment and working directory are set up for them too. An error is only noted in m_error,
// and launch() then refuses to start.
AppUnderTest::AppUnderTest(const QString &command, InPlace)
    : m_executable(command)
{
    const X11Session *session = X11Session::current();
    m_environment = session ? session->environment() : QProcessEnvironment::systemEnvironment();
    m_display = session ? session->display() : qEnvironmentVariable("DISPLAY");
    // Set explicitly so that the program opens its window on the same display that reader()
    // connects to.
    m_environment.insert(QStringLiteral("DISPLAY"), m_display);
    // Within a Wayland session Qt might otherwise choose Wayland, and there would be no X window
    // to find.
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!m_root.isValid() || !QDir().mkpath(workingDirectory()))
        m_error = QStringLiteral("cannot create the program's working directory");
}

// Runs a copy of `executable` in the `app` folder. Since the settings file lives beside the
// executable, the test gets its own and leaves the one next to the original alone.
AppUnderTest::AppUnderTest(const QString &executable, const QStringList &runWith)
    : AppUnderTest(QString(), InPlace())
{
    m_runWith = runWith;
    if (!m_error.isEmpty())
        return;
    m_appDir = m_root.filePath(QStringLiteral("app"));
    m_executable = QDir(m_appDir).filePath(QFileInfo(executable).fileName());
    if (!QDir().mkpath(m_appDir))
        m_error = QStringLiteral("cannot create the program's folder");
    else if (!QFile::copy(executable, m_executable))
        m_error = QStringLiteral("cannot copy %1").arg(executable);
}

// TARNVEL_X11_EXE, when set, takes precedence over `executable`.
AppUnderTest::AppUnderTest(const QString &executable)
    : AppUnderTest(qEnvironmentVariable("TARNVEL_X11_EXE", executable), runWithFromEnvironment())
{ }

// The process is stopped first: its window would otherwise still exist, and the wait would run to
// its time limit.
AppUnderTest::~AppUnderTest()
{
    m_process.stop();
    waitUntilWindowManagerLetsGo();
}

void AppUnderTest::waitUntilWindowManagerLetsGo()
{
    // The X server gives the next program the window ids this one had. A
    // window manager that has not yet dropped this window (mutter, while it
    // animates the closing) takes the next program's window for this one:
    // it shows it where this one was and without its always-on-top state.
    if (m_window == 0 || m_outerWindow == XCB_NONE)
        return;
    const auto window = xcb_window_t(m_window);
    // Both conditions are needed: the outer window must be gone and the program's window must have
    // left the stacking list.
    const bool dropped = QTest::qWaitFor(
            [&] {
                return !reader().exists(m_outerWindow) && !reader().stacking().contains(window);
            },
            WaitMs);
    if (!dropped)
        qWarning("the window manager still holds window 0x%x of a program that has ended", window);
    // Cleared after a time-out as well, so that launch() and the destructor do not wait for the
    // same window twice.
    m_outerWindow = XCB_NONE;
}

QString AppUnderTest::filePath(const QString &name) const
{
    return QDir(m_appDir).filePath(name);
}

// For the point 10,20 and "\n" this gives "[POS]\nLeft=10\nTop=20\n".
QByteArray savedAt(QPoint position, const QByteArray &lineEnd)
{
    return "[POS]" + lineEnd + "Left=" + QByteArray::number(position.x()) + lineEnd
            + "Top=" + QByteArray::number(position.y()) + lineEnd;
}

QString AppUnderTest::settingsPath() const
{
    return filePath(QStringLiteral("Tarnvel.ini"));
}

// A file that is missing or cannot be opened reads the same as an empty one.
QByteArray AppUnderTest::readSettings() const
{
    QFile file(settingsPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool AppUnderTest::writeSettings(const QByteArray &content) const
{
    QFile file(settingsPath());
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

bool AppUnderTest::writeSavedPosition(QPoint position, const QByteArray &lineEnd) const
{
    return writeSettings(savedAt(position, lineEnd));
}

QString AppUnderTest::workingDirectory() const
{
    return m_root.filePath(QStringLiteral("cwd"));
}

// Connects on first use and again once the connection is no longer valid. Renewing it destroys the
// old reader, so fetch the reference anew instead of keeping it.
WindowReader &AppUnderTest::reader() const
{
    if (!m_reader || !m_reader->isValid())
        m_reader = std::make_unique<WindowReader>(m_display);
    return *m_reader;
}

Xdotool &AppUnderTest::input()
{
    if (!m_input)
        m_input = std::make_unique<Xdotool>(m_environment);
    return *m_input;
}

bool AppUnderTest::launch()
{
    // An error noted earlier, by a constructor for instance, stops the launch and keeps its text.
    if (!m_error.isEmpty())
        return false;
    if (m_process.isRunning()) {
        m_error = QStringLiteral("the program is still running");
        return false;
    }
    // Must run before m_window is reset, because with a zero id it returns at once.
    waitUntilWindowManagerLetsGo();
    m_window = 0;
    // With m_runWith as {"wine", "start"}, the program is `wine` and its arguments are `start` and
    // the executable.
    const QString program = m_runWith.isEmpty() ? m_executable : m_runWith.first();
    const QStringList args = m_runWith.isEmpty() ? QStringList() : m_runWith.mid(1) << m_executable;
    // Run from another folder, so that the settings file must be found next
    // to the executable, not in the working directory.
    const auto output =
            m_outputLog.isEmpty() ? ChildProcess::Output::Inherit : ChildProcess::Output::Log;
    if (!m_process.start(program, args, m_environment, output, m_outputLog, workingDirectory())) {
        m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process.errorString());
        return false;
    }
    return true;
}

QList<xcb_window_t> AppUnderTest::otherWindows() const
{
    QList<xcb_window_t> ids = reader().windowsOf(pid());
    ids.removeAll(xcb_window_t(m_window));
    return ids;
}

QList<xcb_window_t> AppUnderTest::windowsOfProgram() const
{
    const QList<xcb_window_t> own = reader().windowsOf(pid());
    if (!own.isEmpty() || m_runWith.isEmpty())
        return own;
    // Through another command the program may run as a process of its own
    // (`wine start`, a script that forks): Wine names its windows' class
    // after the executable.
    return reader().windowsOfClass(QFileInfo(m_executable).fileName());
}

// A negative timeout selects the default: 10 seconds when run directly, 60 through another
// command.
bool AppUnderTest::start(int timeoutMs)
{
    if (timeoutMs < 0)
        timeoutMs = m_runWith.isEmpty() ? 10000 : 60000;
    if (!launch())
        return false;
    const bool found = QTest::qWaitFor(
            [&] {
                // Ends the wait early when the program dies, so `found` alone does not prove that
                // there is a window.
                if (!m_process.isRunning())
                    return true;
                const QList<xcb_window_t> windows = windowsOfProgram();
                m_window = windows.isEmpty() ? 0 : windows.first();
                return m_window != 0;
            },
            timeoutMs);
    m_shownSince.start();
    // Looked up while the window exists; waitUntilWindowManagerLetsGo() needs the id after the
    // window has gone.
    m_outerWindow = m_window != 0 ? reader().outerWindow(xcb_window_t(m_window)) : XCB_NONE;
    // Checked before `found`, which is also true when the process ended during the wait.
    if (!m_process.isRunning()) {
        m_error = QStringLiteral("the program ended before showing a window (exit code %1)")
                          .arg(m_process.exitCode().value_or(-1));
        return false;
    }
    if (!found) {
        m_error = QStringLiteral("no visible window within %1 ms").arg(timeoutMs);
        return false;
    }
    return true;
}

QRect AppUnderTest::clientRect() const
{
    return reader().geometry(xcb_window_t(m_window)).value_or(QRect());
}

std::optional<QMargins> AppUnderTest::frameExtents() const
{
    return reader().frameExtents(xcb_window_t(m_window));
}

std::optional<QRect> AppUnderTest::frameRect() const
{
    return reader().frameRect(xcb_window_t(m_window));
}

std::optional<QPoint> AppUnderTest::framePosition() const
{
    return reader().framePosition(xcb_window_t(m_window));
}

// Converts the frame's corner by the desktop's rules; moveTo() goes the opposite way. Without a
// known frame or extents there is no position.
std::optional<QPoint> AppUnderTest::position() const
{
    const std::optional<QPoint> frame = framePosition();
    const std::optional<QMargins> extents = frameExtents();
    if (!frame || !extents)
        return std::nullopt;
    return desktopRules().positionOfFrameAt(*frame, *extents);
}

QStringList AppUnderTest::netWmState() const
{
    return reader().netWmState(xcb_window_t(m_window));
}

QStringList AppUnderTest::allowedActions() const
{
    return reader().allowedActions(xcb_window_t(m_window));
}

QString AppUnderTest::title() const
{
    return reader().title(xcb_window_t(m_window));
}

std::optional<QSize> AppUnderTest::minSize() const
{
    return reader().minSize(xcb_window_t(m_window));
}

std::optional<QSize> AppUnderTest::maxSize() const
{
    return reader().maxSize(xcb_window_t(m_window));
}

bool AppUnderTest::isShownAndResponsive() const
{
    const auto w = xcb_window_t(m_window);
    // The ping comes last because it may have to wait for an answer; a negative result counts as
    // none.
    return reader().isViewable(w)
            && !reader().netWmState(w).contains(QStringLiteral("_NET_WM_STATE_HIDDEN"))
            && reader().ping(w, 1000) >= 0;
}

QString AppUnderTest::describe() const
{
    const auto w = xcb_window_t(m_window);
    auto rect = [](const std::optional<QRect> &r) {
        return r ? QStringLiteral("%1,%2 %3x%4")
                           .arg(r->x())
                           .arg(r->y())
                           .arg(r->width())
                           .arg(r->height())
                 : QStringLiteral("none");
    };
    // Each arg() call fills the lowest numbers left: the window id takes %1, the five strings %2
    // to %6 and the active window %7.
    return QStringLiteral("window 0x%1 %2, client %3, frame %4, outer window %5, state [%6], "
                          "active window 0x%7")
            .arg(w, 0, 16)
            .arg(QLatin1String(reader().isViewable(w) ? "viewable" : "not viewable"),
                 rect(reader().geometry(w)), rect(frameRect()), rect(reader().outerWindowRect(w)),
                 netWmState().join(QLatin1Char(' ')))
            .arg(reader().activeWindow(), 0, 16);
}

QImage AppUnderTest::grab() const
{
    return reader().image(xcb_window_t(m_window));
}

// Meant to be polled, as it keeps time between calls: the window must have been seen in place for
// mapAnimationMs. start() already sets the clock going, so a window that has been up long enough
// is ready at the first call.
bool AppUnderTest::readyForClick()
{
    const auto w = xcb_window_t(m_window);
    // Its frame first: a window manager that animates a restore (openbox)
    // maps the frame while it is still small and far from its place.
    const std::optional<QRect> outer = reader().outerWindowRect(w);
    // An unreadable client area is a null rectangle, which contains() rejects.
    const bool shown = outer && reader().isViewable(w) && outer->contains(clientRect())
            && !netWmState().contains(QStringLiteral("_NET_WM_STATE_HIDDEN"));
    if (!shown) {
        // Restarts the count, so that time before the window was hidden does not add to the time
        // after it returns.
        m_shownSince.invalidate();
        return false;
    }
    if (!m_shownSince.isValid())
        m_shownSince.start();
    return m_shownSince.elapsed() >= desktopRules().mapAnimationMs;
}

bool AppUnderTest::waitUntilReadyForClick()
{
    if (QTest::qWaitFor([&] { return readyForClick(); }, WaitMs))
        return true;
    m_error = QStringLiteral("the window is not there to click: ") + describe();
    qWarning("%s", qPrintable(m_error));
    return false;
}

bool AppUnderTest::click(QPoint pos, int button)
{
    return waitUntilReadyForClick() && input().click(xcb_window_t(m_window), pos, button);
}

bool AppUnderTest::doubleClick(QPoint pos, int button)
{
    return waitUntilReadyForClick() && input().doubleClick(xcb_window_t(m_window), pos, button);
}

// Unlike click(), this does not wait for the window to be in place.
bool AppUnderTest::key(const QString &keys)
{
    return input().key(xcb_window_t(m_window), keys);
}

bool AppUnderTest::moveFrameTo(QPoint topLeft)
{
    // As a pager or taskbar moves a window: the position is that of the
    // frame (north-west gravity), whatever gravity the program asks for.
    constexpr uint32_t northWest = 1, xGiven = 1 << 8, yGiven = 1 << 9, fromPager = 2 << 12;
    // The first value is 1 + 256 + 512 + 8192 = 8961. The bits for width and height are not set,
    // so the two zeros at the end do not resize the window. A negative coordinate wraps to its
    // 32-bit two's complement form, which the receiver reads as signed.
    return reader().sendToWindowManager(xcb_window_t(m_window), "_NET_MOVERESIZE_WINDOW",
                                        {northWest | xGiven | yGiven | fromPager,
                                         uint32_t(topLeft.x()), uint32_t(topLeft.y()), 0, 0});
}

bool AppUnderTest::moveTo(QPoint position)
{
    const std::optional<QMargins> extents = frameExtents();
    return extents && moveFrameTo(desktopRules().frameAt(position, *extents));
}

bool AppUnderTest::minimise()
{
    constexpr uint32_t iconic = 3;
    // Cleared here in case no poll sees the window hidden; the next readyForClick() then counts
    // from the beginning.
    m_shownSince.invalidate();
    return reader().sendToWindowManager(xcb_window_t(m_window), "WM_CHANGE_STATE",
                                        {iconic, 0, 0, 0, 0});
}

bool AppUnderTest::activate()
{
    constexpr uint32_t fromPager = 2;
    // Here the source comes before the time stamp; _NET_CLOSE_WINDOW in closeByWindowManager() has
    // them the other way round.
    return reader().sendToWindowManager(xcb_window_t(m_window), "_NET_ACTIVE_WINDOW",
                                        {fromPager, XCB_CURRENT_TIME, 0, 0, 0});
}

// Asks for an orderly close, which the program may answer late or refuse; waitForExit() shows
// whether it ended.
bool AppUnderTest::closeByWindowManager()
{
    constexpr uint32_t fromPager = 2;
    return reader().sendToWindowManager(xcb_window_t(m_window), "_NET_CLOSE_WINDOW",
                                        {XCB_CURRENT_TIME, fromPager, 0, 0, 0});
}

// No value can mean that the time ran out or that the ended process has no exit code to give.
std::optional<int> AppUnderTest::waitForExit(int timeoutMs)
{
    if (!QTest::qWaitFor([&] { return !m_process.isRunning(); }, timeoutMs))
        return std::nullopt;
    return m_process.exitCode();
}

} // namespace x11test
