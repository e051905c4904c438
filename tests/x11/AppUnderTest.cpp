/*
 * Runs a program as a child process on an X11 display and lets a test look at its window and act
 * on it. Construction settles the environment and a temporary folder, launch() starts the process,
 * and start() also waits for a window and keeps its id in m_window for the later calls. Queries go
 * through reader(), clicks and keys through the xdotool tool, and requests such as moving or
 * closing as messages to the window manager. A failed set-up or start leaves its text in m_error,
 * and launch() refuses to run once that is set.
 */
#include "AppUnderTest.h"

#include "X11Session.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

namespace x11test {

AppUnderTest::AppUnderTest(const QString &command, InPlace)
    : m_executable(command)
{
    const X11Session *session = X11Session::current();
    m_environment = session ? session->environment() : QProcessEnvironment::systemEnvironment();
    m_display = session ? session->display() : qEnvironmentVariable("DISPLAY");
    // Set last, over whatever the environment held: the program and reader() must be on the same
    // display, and xcb keeps Qt off Wayland.
    m_environment.insert(QStringLiteral("DISPLAY"), m_display);
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    if (!m_root.isValid() || !QDir().mkpath(workingDirectory()))
        m_error = QStringLiteral("cannot create the program's working directory");
}

AppUnderTest::AppUnderTest(const QString &executable)
    : AppUnderTest(QString(), InPlace())
{
    if (!m_error.isEmpty())
        return;
    m_appDir = m_root.filePath(QStringLiteral("app"));
    // TARNVEL_X11_EXE runs the tests against another build (an older one,
    // to compare).
    const QString source = qEnvironmentVariable("TARNVEL_X11_EXE", executable);
    // Named after executable even when TARNVEL_X11_EXE gives the source, so the copy has the same
    // file name whichever build is run.
    m_executable = QDir(m_appDir).filePath(QFileInfo(executable).fileName());
    if (!QDir().mkpath(m_appDir))
        m_error = QStringLiteral("cannot create the program's folder");
    else if (!QFile::copy(source, m_executable))
        m_error = QStringLiteral("cannot copy %1").arg(source);
}

AppUnderTest::~AppUnderTest()
{
    m_process.stop();
}

QString AppUnderTest::filePath(const QString &name) const
{
    return QDir(m_appDir).filePath(name);
}

QString AppUnderTest::workingDirectory() const
{
    return m_root.filePath(QStringLiteral("cwd"));
}

WindowReader &AppUnderTest::reader() const
{
    // Connects on first use and again once the connection is no longer valid. That destroys the
    // old reader, so don't keep the returned reference across calls.
    if (!m_reader || !m_reader->isValid())
        m_reader = std::make_unique<WindowReader>(m_display);
    return *m_reader;
}

bool AppUnderTest::launch()
{
    if (!m_error.isEmpty())
        return false;
    // A second launch must not go on using the window of the run before it; the id stays 0 until
    // start() finds one.
    m_window = 0;
    // Run from another folder, so that the settings file must be found next
    // to the executable, not in the working directory.
    const auto output =
            m_outputLog.isEmpty() ? ChildProcess::Output::Inherit : ChildProcess::Output::Log;
    if (!m_process.start(m_executable, {}, m_environment, output, m_outputLog,
                         workingDirectory())) {
        m_error = QStringLiteral("cannot start %1: %2").arg(m_executable, m_process.errorString());
        return false;
    }
    return true;
}

bool AppUnderTest::start(int timeoutMs)
{
    if (!launch())
        return false;
    const bool found = QTest::qWaitFor(
            [&] {
                // An ended program also stops the wait, so found can be true without a window; the
                // process is therefore checked before found below.
                if (!m_process.isRunning())
                    return true;
                const QList<xcb_window_t> windows = reader().windowsOf(pid());
                m_window = windows.isEmpty() ? 0 : windows.first();
                return m_window != 0;
            },
            timeoutMs);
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
    const std::optional<QMargins> extents = frameExtents();
    if (!extents)
        return std::nullopt;
    // With a client area of 316 x 217 at (100, 120) and extents of 24 on top and 1 on the other
    // sides, the frame is 318 x 242 at (99, 96).
    return clientRect().marginsAdded(*extents);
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
    // A window manager may keep a minimised window mapped, so being viewable is not enough. The
    // ping comes last, as it may have to wait; a negative result counts as no answer.
    return reader().isViewable(w)
            && !reader().netWmState(w).contains(QStringLiteral("_NET_WM_STATE_HIDDEN"))
            && reader().ping(w, 1000) >= 0;
}

QImage AppUnderTest::grab() const
{
    return reader().image(xcb_window_t(m_window));
}

bool AppUnderTest::xdotool(const QStringList &args) const
{
    return runTool(m_display, QStringLiteral("xdotool"), args).ok();
}

bool AppUnderTest::click(QPoint pos, int button)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                    QString::number(m_window), QString::number(pos.x()), QString::number(pos.y()),
                    QStringLiteral("click"), QString::number(button)});
}

bool AppUnderTest::doubleClick(QPoint pos, int button)
{
    return xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"),
                    QString::number(m_window), QString::number(pos.x()), QString::number(pos.y()),
                    QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"),
                    QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
}

bool AppUnderTest::key(const QString &keys)
{
    QStringList args{QStringLiteral("key"), QStringLiteral("--window"), QString::number(m_window)};
    // One argument per key: "Tab Tab space" sends three in turn, while "ctrl+3" stays one chord.
    args += keys.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return xdotool(args);
}

bool AppUnderTest::moveFrameTo(QPoint topLeft)
{
    // As a pager or taskbar moves a window: the position is that of the
    // frame (north-west gravity), whatever gravity the program asks for.
    constexpr uint32_t northWest = 1, xGiven = 1 << 8, yGiven = 1 << 9, fromPager = 2 << 12;
    // The flags come to 0x2301. The bits for width and height are not among them, so the two zeros
    // at the end leave the size alone. A negative coordinate wraps, -10 to 4294967286, and is read
    // back as signed.
    return reader().sendToWindowManager(xcb_window_t(m_window), "_NET_MOVERESIZE_WINDOW",
                                        {northWest | xGiven | yGiven | fromPager,
                                         uint32_t(topLeft.x()), uint32_t(topLeft.y()), 0, 0});
}

bool AppUnderTest::minimise()
{
    constexpr uint32_t iconic = 3;
    return reader().sendToWindowManager(xcb_window_t(m_window), "WM_CHANGE_STATE",
                                        {iconic, 0, 0, 0, 0});
}

bool AppUnderTest::activate()
{
    constexpr uint32_t fromPager = 2;
    return reader().sendToWindowManager(xcb_window_t(m_window), "_NET_ACTIVE_WINDOW",
                                        {fromPager, XCB_CURRENT_TIME, 0, 0, 0});
}

bool AppUnderTest::closeByWindowManager()
{
    constexpr uint32_t fromPager = 2;
    // The time comes before the source here, the reverse of _NET_ACTIVE_WINDOW.
    return reader().sendToWindowManager(xcb_window_t(m_window), "_NET_CLOSE_WINDOW",
                                        {XCB_CURRENT_TIME, fromPager, 0, 0, 0});
}

std::optional<int> AppUnderTest::waitForExit(int timeoutMs)
{
    // No value means still running at the time limit, or ended without a known exit code.
    if (!QTest::qWaitFor([&] { return !m_process.isRunning(); }, timeoutMs))
        return std::nullopt;
    return m_process.exitCode();
}

} // namespace x11test
