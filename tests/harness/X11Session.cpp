/*
 * Builds a private desktop for tests: a temporary folder, an X server or a Wayland compositor with
 * XWayland, a session bus where wanted, a window manager and, on request, a Wine prefix. The
 * constructor runs tryStart() up to three times, with stop() clearing up after each failure. The
 * steps share the members for the display, bus address, cookie and prefix, which environment()
 * turns into the variables of the programs started next, so a step must set its member before
 * later ones run. Process output goes to logs in the folder, and their ends are quoted in error
 * messages.
 */
#include "X11Session.h"

#include "WindowReader.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

namespace x11test {
namespace {

// The session made last, and the head of a chain through m_previous. Sessions nest, so an inner
// one must be destroyed before the outer one.
X11Session *g_current = nullptr;
// Applies to each wait separately, not to the start as a whole.
constexpr int StartTimeoutMs = 30000;
// A new Wine prefix takes 10 to 40 seconds on two busy cores.
constexpr int WineBootTimeoutMs = 180000;

// One row for each window manager: how to start it and what it needs.
struct WindowManagerInfo
{
    WindowManager wm;
    // The name accepted in TARNVEL_X11_WM and the base name of the log file. It differs from
    // program where one executable serves two rows, as mutter does.
    const char *name;
    const char *program;
    QStringList args;
    // Makes the constructor start a session bus even when the options do not ask for one.
    bool needsBus;
};

const QList<WindowManagerInfo> &windowManagers()
{
    // Built once and kept until the process ends, so references handed out by info() stay valid.
    static const QList<WindowManagerInfo> all{
            {WindowManager::Openbox, "openbox", "openbox", {QStringLiteral("--sm-disable")}, false},
            {WindowManager::KWin, "kwin", "kwin_x11", {QStringLiteral("--replace")}, true},
            {WindowManager::Mutter,
             "mutter",
             "mutter",
             {QStringLiteral("--x11"), QStringLiteral("--replace")},
             true},
            {WindowManager::Xfwm4, "xfwm4", "xfwm4", {QStringLiteral("--replace")}, true},
            {WindowManager::Metacity, "metacity", "metacity", {QStringLiteral("--replace")}, true},
            {WindowManager::MutterWayland,
             "mutter-wayland",
             "mutter",
             {QStringLiteral("--wayland"), QStringLiteral("--headless"),
              QStringLiteral("--virtual-monitor"), QStringLiteral("1024x768")},
             true},
    };
    return all;
}

const WindowManagerInfo &info(WindowManager wm)
{
    for (const WindowManagerInfo &i : windowManagers())
        if (i.wm == wm)
            return i;
    // A value without a row falls back to the first one, openbox, so a new WindowManager value
    // needs its row above.
    return windowManagers().first();
}

void shortNap()
{
    const timespec ts{0, 10 * 1000 * 1000};
    nanosleep(&ts, nullptr);
}

// The last 1500 bytes of a log, enough to show in an error message why a program ended; empty when
// the file cannot be read.
QString tail(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(f.readAll().right(1500));
}

// A server accepts connections on the Unix socket at path.
bool accepts(const QString &path)
{
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray p = QFile::encodeName(path);
    // sun_path is a small fixed array (108 bytes on Linux). Using >= keeps one byte free for the
    // terminating null, which the zeroed struct already holds.
    if (std::size_t(p.size()) >= sizeof address.sun_path) {
        close(fd);
        return false;
    }
    memcpy(address.sun_path, p.constData(), std::size_t(p.size()));
    // Connecting is the real test: the socket file can exist before the server listens on it. The
    // connection is closed again without sending anything.
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

} // namespace

QList<pid_t> winePrefixProcesses(const QString &prefix)
{
    // Compared with whole null-separated entries, so the prefix /tmp/a does not match a process of
    // /tmp/a2.
    const QByteArray entry = "WINEPREFIX=" + QFile::encodeName(prefix);
    QList<pid_t> found;
    const QStringList pids = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &name : pids) {
        bool isPid = false;
        const pid_t pid = pid_t(name.toInt(&isPid));
        QFile environ(QStringLiteral("/proc/%1/environ").arg(name));
        // Entries of /proc that are not numbers are no processes, and a process that has ended or
        // belongs to another user cannot be read; both are passed over.
        if (isPid && environ.open(QIODevice::ReadOnly)
            && environ.readAll().split('\0').contains(entry))
            found << pid;
    }
    return found;
}

QString windowManagerName(WindowManager wm)
{
    return QLatin1String(info(wm).name);
}

std::optional<WindowManager> windowManagerNamed(const QString &name)
{
    // The match is exact, letter case included.
    for (const WindowManagerInfo &i : windowManagers())
        if (name == QLatin1String(i.name))
            return i.wm;
    return std::nullopt;
}

WindowManager windowManagerFromEnvironment()
{
    // The default applies only when the variable is unset. One set to an empty string names no
    // window manager and throws.
    const QString name = qEnvironmentVariable("TARNVEL_X11_WM", QStringLiteral("openbox"));
    const std::optional<WindowManager> wm = windowManagerNamed(name);
    if (!wm)
        throw std::runtime_error("TARNVEL_X11_WM: no window manager named " + name.toStdString());
    return *wm;
}

X11Session::X11Session()
    : X11Session(WindowManager::Openbox)
{ }

X11Session::X11Session(WindowManager wm, SessionOptions options)
    : m_wm(wm)
    , m_options(options)
    , m_wantsBus(options.sessionBus || info(wm).needsBus)
{
    // On a machine shared with other X servers a start can still go wrong;
    // it is tried again from the start a few times.
    QStringList failures;
    // Nothing may be left over from a failed attempt. The destructor does not run when a
    // constructor throws, so stop() is called here, also after the last failure.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QString why;
        if (tryStart(&why)) {
            // Done only after a full start, so current() never returns a session that is still
            // starting.
            m_previous = g_current;
            g_current = this;
            return;
        }
        failures << why;
        std::fprintf(stderr, "%s session: %s\n", info(m_wm).name, qPrintable(why));
        stop();
    }
    throw std::runtime_error(failures.join(QStringLiteral("; ")).toStdString());
}

X11Session::~X11Session()
{
    // The global is taken back before the processes end, so current() does not return a session
    // that is being torn down.
    if (g_current == this)
        g_current = m_previous;
    stop();
}

X11Session *X11Session::current()
{
    return g_current;
}

QString X11Session::windowManagerLog() const
{
    QFile file(log(info(m_wm).name));
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
}

QString X11Session::log(const char *name) const
{
    return QDir(m_workDir).filePath(QLatin1String(name) + QStringLiteral(".log"));
}

bool X11Session::tryStart(QString *why)
{
    // Comes first, because the logs, the bus socket and the home folders of all later steps lie in
    // this folder.
    if (!makeFolders(why))
        return false;
    // Here the compositor brings the X display with it, so no Xvfb is started, and the bus has to
    // be there before the compositor that needs it.
    if (m_wm == WindowManager::MutterWayland)
        return startBus(why) && startWaylandCompositor(why) && waitForWindowManager(why)
                && (!m_options.winePrefix || makeWinePrefix(why));
    // The bus after the server: what it starts on demand (the AT-SPI bus
    // launcher) finds the display in its environment.
    return startServer(why) && (!m_wantsBus || startBus(why)) && startWindowManager(why)
            && waitForWindowManager(why) && (!m_options.winePrefix || makeWinePrefix(why));
}

bool X11Session::makeFolders(QString *why)
{
    QTemporaryDir work(QDir::tempPath() + QStringLiteral("/tarnvel-session-XXXXXX"));
    if (!work.isValid()) {
        *why = QStringLiteral("cannot create a temporary folder");
        return false;
    }
    // The QTemporaryDir object ends with this function; the folder has to outlive it and is
    // removed by stop().
    work.setAutoRemove(false);
    m_workDir = work.path();
    const QDir dir(m_workDir);
    for (const char *sub : {"home", "config", "data", "cache", "runtime"})
        if (!dir.mkpath(QLatin1String(sub))) {
            *why = QStringLiteral("cannot create %1").arg(QLatin1String(sub));
            return false;
        }
    // XDG_RUNTIME_DIR is required to be accessible to its owner only, and programs may refuse a
    // folder with wider rights.
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return true;
}

// Starts from the test's own environment, removes what would lead a program to the developer's
// desktop, and adds what this session has so far. The result therefore changes during the start: a
// call before the display is known carries no DISPLAY.
QProcessEnvironment X11Session::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QDir dir(m_workDir);
    for (const char *name :
         {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "SESSION_MANAGER", "XDG_SESSION_TYPE",
          "XAUTHORITY", "DBUS_SESSION_BUS_ADDRESS", "WINEPREFIX"})
        env.remove(QLatin1String(name));
    if (!m_display.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), m_display);
    if (!m_xauthority.isEmpty())
        env.insert(QStringLiteral("XAUTHORITY"), m_xauthority);
    env.insert(QStringLiteral("HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    if (!m_busAddress.isEmpty())
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_busAddress);
    if (!m_winePrefix.isEmpty()) {
        env.insert(QStringLiteral("WINEPREFIX"), m_winePrefix);
        // No .NET or browser engine: a new prefix would otherwise offer to
        // download them.
        // No menu entries or file associations written for the user.
        env.insert(QStringLiteral("WINEDLLOVERRIDES"),
                   QStringLiteral("mscoree,mshtml=;winemenubuilder.exe=d"));
    }
    return env;
}

bool X11Session::startServer(QString *why)
{
    // Xvfb picks a free display number itself and writes it to this pipe
    // once it accepts connections.
    int displayPipe[2];
    // Close-on-exec keeps the pipe's ends out of other programs started meanwhile.
    if (pipe2(displayPipe, O_CLOEXEC) != 0) {
        *why = QStringLiteral("pipe failed");
        return false;
    }
    // The pipe's write end, passed last, has to be descriptor 3 in the child, the number given to
    // -displayfd.
    const bool started = m_server.start(
            QStringLiteral("Xvfb"),
            {QStringLiteral("-displayfd"), QStringLiteral("3"), QStringLiteral("-screen"),
             QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"),
             QStringLiteral("96"), QStringLiteral("-nolisten"), QStringLiteral("tcp"),
             // A client leaving before the window manager has connected
             // would otherwise reset the server under it.
             QStringLiteral("-noreset")},
            QProcessEnvironment::systemEnvironment(), ChildProcess::Output::Log, log("Xvfb"), {},
            displayPipe[1]);
    // The parent's copy must go: while it is open, the read end would not report end of file if
    // Xvfb died, and the loop would wait out the full timeout.
    close(displayPipe[1]);
    QByteArray number;
    const QDeadlineTimer deadline(StartTimeoutMs);
    // Reads up to the newline, as the number may arrive in pieces: "1", "2" and the newline
    // together give ":12". End of file, an error or the deadline leaves the newline missing, which
    // is the failure tested below.
    while (started && !number.endsWith('\n')) {
        pollfd p{displayPipe[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        char c;
        if (ready <= 0 || read(displayPipe[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    close(displayPipe[0]);
    if (!number.endsWith('\n')) {
        *why = QStringLiteral("Xvfb did not start: %1 %2")
                       .arg(m_server.errorString(), tail(log("Xvfb")));
        return false;
    }
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
    return true;
}

bool X11Session::startBus(QString *why)
{
    const QString socket = QDir(m_workDir).filePath(QStringLiteral("bus"));
    // Set before environment() is called, so that services the daemon starts on demand inherit the
    // address of this bus.
    m_busAddress = QStringLiteral("unix:path=") + socket;
    if (!m_bus.start(QStringLiteral("dbus-daemon"),
                     {QStringLiteral("--session"), QStringLiteral("--nofork"),
                      QStringLiteral("--nopidfile"), QStringLiteral("--address=") + m_busAddress},
                     environment(), ChildProcess::Output::Log, log("dbus"))) {
        *why = m_bus.errorString();
        return false;
    }
    const QDeadlineTimer deadline(StartTimeoutMs);
    // A started process does not accept connections yet, so its socket is tried until it does. A
    // daemon that has ended stops the wait early.
    while (!accepts(socket)) {
        if (!m_bus.isRunning() || deadline.hasExpired()) {
            *why = QStringLiteral("no session bus: ") + tail(log("dbus"));
            return false;
        }
        shortNap();
    }
    return true;
}

bool X11Session::startWindowManager(QString *why)
{
    QProcessEnvironment env = environment();
    // Compositing off: kwin would otherwise choose it by the GL it finds.
    env.insert(QStringLiteral("KWIN_COMPOSE"), QStringLiteral("N"));
    const WindowManagerInfo &wm = info(m_wm);
    // Success means only that the process started; waitForWindowManager() finds out whether it
    // manages the display.
    if (!m_windowManager.start(QLatin1String(wm.program), wm.args, env, ChildProcess::Output::Log,
                               log(wm.name))) {
        *why = m_windowManager.errorString();
        return false;
    }
    return true;
}

bool X11Session::startWaylandCompositor(QString *why)
{
    // mutter starts XWayland itself and names its X display in the log.
    m_waylandDisplay = QStringLiteral("tarnvel-test-%1").arg(getpid());
    const WindowManagerInfo &wm = info(m_wm);
    // Its log says which window has the focus: a test of a Wayland client,
    // which the X server cannot see, waits for that.
    QProcessEnvironment env = environment();
    env.insert(QStringLiteral("MUTTER_VERBOSE"), QStringLiteral("1"));
    env.insert(QStringLiteral("MUTTER_DEBUG"), QStringLiteral("focus"));
    if (!m_windowManager.start(
                QLatin1String(wm.program),
                wm.args + QStringList{QStringLiteral("--wayland-display"), m_waylandDisplay}, env,
                ChildProcess::Output::Log, log(wm.name))) {
        *why = m_windowManager.errorString();
        return false;
    }
    const QRegularExpression named(QStringLiteral("Using public X11 display (:\\d+)"));
    const QDeadlineTimer deadline(StartTimeoutMs);
    // Relies on m_display being empty at the start, which stop() ensures between attempts. The log
    // is read whole each time, and without a match captured(1) is empty, so the loop goes on.
    while (m_display.isEmpty()) {
        QFile logFile(log(wm.name));
        if (logFile.open(QIODevice::ReadOnly))
            m_display = named.match(QString::fromLocal8Bit(logFile.readAll())).captured(1);
        if (m_display.isEmpty() && (!m_windowManager.isRunning() || deadline.hasExpired())) {
            *why = QStringLiteral("mutter named no X display: ") + tail(log(wm.name));
            return false;
        }
        shortNap();
    }
    // XWayland lets in clients that show its cookie.
    const QDir runtime(QDir(m_workDir).filePath(QStringLiteral("runtime")));
    const QStringList cookies = runtime.entryList({QStringLiteral(".mutter-Xwaylandauth.*")},
                                                  QDir::Files | QDir::Hidden);
    if (!cookies.isEmpty())
        m_xauthority = runtime.filePath(cookies.first());
    // Set in the test process itself too, because WindowReader connects from here and xcb finds
    // the cookie through this variable. It has to happen before waitForWindowManager().
    qputenv("XAUTHORITY", QFile::encodeName(m_xauthority));
    return true;
}

bool X11Session::waitForWindowManager(QString *why)
{
    const QDeadlineTimer deadline(StartTimeoutMs);
    std::unique_ptr<WindowReader> reader;
    while (!deadline.hasExpired() && m_windowManager.isRunning()) {
        // A failed connection does not recover, so the reader is replaced, while a working one is
        // kept from round to round.
        if (!reader || !reader->isValid())
            reader = std::make_unique<WindowReader>(m_display);
        if (reader->isValid() && reader->windowManagerReady())
            return true;
        shortNap();
    }
    *why = QStringLiteral("%1 did not manage display %2: %3 (X server: %4)")
                   .arg(QLatin1String(info(m_wm).name), m_display, tail(log(info(m_wm).name)),
                        tail(log("Xvfb")));
    return false;
}

bool X11Session::makeWinePrefix(QString *why)
{
    // Set before any program starts, so environment() passes WINEPREFIX on, and stop() knows of
    // the prefix even when making it fails halfway.
    m_winePrefix = QDir(m_workDir).filePath(QStringLiteral("wine"));
    // A prefix costs wineboot half a minute on two busy cores, a copy of a
    // fresh one two seconds: a template made once for many sessions.
    const QString prefixTemplate = qEnvironmentVariable("TARNVEL_WINE_PREFIX_TEMPLATE");
    if (!prefixTemplate.isEmpty()) {
        // system.reg is the registry file of a finished prefix; checking for it catches a wrong
        // path before the copy.
        if (!QFileInfo::exists(prefixTemplate + QStringLiteral("/system.reg"))) {
            *why = QStringLiteral("no Wine prefix at %1 (TARNVEL_WINE_PREFIX_TEMPLATE)")
                           .arg(prefixTemplate);
            return false;
        }
        ChildProcess copy;
        // The target does not exist yet, so cp makes it the copy itself instead of putting the
        // template inside it. -a keeps the symbolic links a prefix uses for its drives.
        if (!copy.start(QStringLiteral("cp"), {QStringLiteral("-a"), prefixTemplate, m_winePrefix},
                        environment(), ChildProcess::Output::Log, log("wineprefix-copy"))
            || !copy.waitForEnd(WineBootTimeoutMs) || copy.exitCode() != 0) {
            copy.stop();
            *why = QStringLiteral("cannot copy the Wine prefix template: ")
                    + tail(log("wineprefix-copy"));
            return false;
        }
        return true;
    }
    ChildProcess boot;
    if (!boot.start(QStringLiteral("wineboot"), {QStringLiteral("-i")}, environment(),
                    ChildProcess::Output::Log, log("wineboot"))) {
        *why = boot.errorString();
        return false;
    }
    // wineboot ends once the prefix is set up, so its exit is the sign that programs can be
    // started in it.
    if (!boot.waitForEnd(WineBootTimeoutMs) || boot.exitCode() != 0) {
        boot.stop();
        *why = QStringLiteral("wineboot could not make the prefix: ") + tail(log("wineboot"));
        return false;
    }
    return true;
}

void X11Session::stopWinePrefix()
{
    if (m_winePrefix.isEmpty())
        return;
    // Every program of the prefix is a client of its own wineserver, found
    // by the prefix in the environment: -k ends the server and its clients,
    // and -w waits until it has gone. Other prefixes are not touched.
    for (const QString &option : {QStringLiteral("-k"), QStringLiteral("-w")}) {
        ChildProcess server;
        if (server.start(QStringLiteral("wineserver"), {option}, environment(),
                         ChildProcess::Output::Log, log("wineserver"))
            && !server.waitForEnd(StartTimeoutMs))
            server.stop();
    }
    // Cleared only after both calls, since environment() takes WINEPREFIX from it, and without
    // that wineserver would address a different prefix.
    m_winePrefix.clear();
}

// Works on a half-started session as well, which the constructor's retry needs, and a second call
// finds nothing left to remove.
void X11Session::stop()
{
    // Clients end before what they depend on: Wine programs first, then the window manager, the
    // bus and the X server.
    stopWinePrefix();
    m_windowManager.stop();
    m_bus.stop();
    m_server.stop();
    // The next attempt must not see these values: environment() would hand out a dead display, and
    // startWaylandCompositor() would skip its wait.
    m_display.clear();
    m_xauthority.clear();
    m_busAddress.clear();
    // The check matters: QDir of an empty path is the current directory, which would then be
    // deleted. The folder goes last, because the processes above write their logs in it.
    if (!m_workDir.isEmpty()) {
        QDir(m_workDir).removeRecursively();
        m_workDir.clear();
    }
}

} // namespace x11test
