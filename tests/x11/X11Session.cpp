/*
 * Runs a private Xvfb display with openbox on it as child processes, and runs short command-line
 * tools against a display, capturing what they print. The constructor makes up to three attempts
 * through tryStart(), which starts the server, learns its display number from a pipe, starts
 * openbox there and polls with runTool() until openbox has taken over. The two process ids, the
 * display name and the work folder are the state that tryStart() fills and stop() takes down. A
 * process id of -1 means there is nothing to stop, so ids are reset as soon as a process is reaped
 * or handed over.
 */
#include "X11Session.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

namespace x11test {
namespace {

// Set as the constructor's last step, so it stays null while a session is starting or when the
// start fails.
X11Session *g_current = nullptr;

void shortNap()
{
    const timespec ts{0, 5 * 1000 * 1000};
    nanosleep(&ts, nullptr);
}

// Waits for pid to end until the deadline; true when it has been reaped.
bool reapWithin(pid_t pid, QDeadlineTimer deadline)
{
    // The process is checked before the deadline, so even an expired deadline gets one check.
    // ECHILD means there is no such child left to wait for, which counts as ended.
    for (;;) {
        const pid_t r = waitpid(pid, nullptr, WNOHANG);
        if (r == pid || (r < 0 && errno == ECHILD))
            return true;
        if (deadline.hasExpired())
            return false;
        shortNap();
    }
}

// Asks with SIGTERM, allows three seconds, then kills and reaps, so no zombie is left. The guard
// matters: kill() with -1 would signal every process this user may signal, and with 0 the whole
// process group.
void terminateProcess(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    if (!reapWithin(pid, QDeadlineTimer(3000))) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
}

// A null-terminated array of C strings, as execve() takes for its
// arguments and its environment, owning the strings it points to.
class CStringArray
{
public:
    explicit CStringArray(std::vector<std::string> entries)
        : m_entries(std::move(entries))
    {
        // The pointers are taken only once the strings sit in their final place in m_entries;
        // adding an entry later could move them and leave the pointers dangling.
        for (auto &entry : m_entries)
            m_pointers.push_back(entry.data());
        m_pointers.push_back(nullptr);
    }
    char **get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char *> m_pointers;
};

// The environment of this process with the given variables replaced.
CStringArray environment(const std::vector<std::pair<std::string, std::string>> &overrides)
{
    // The name is compared together with its '=', so overriding DISPLAY drops "DISPLAY=:0" but
    // keeps a variable such as "DISPLAYS=2".
    std::vector<std::string> entries;
    for (char **e = environ; *e; ++e) {
        const std::string entry(*e);
        bool overridden = false;
        for (const auto &[name, value] : overrides)
            overridden = overridden || entry.rfind(name + '=', 0) == 0;
        if (!overridden)
            entries.push_back(entry);
    }
    for (const auto &[name, value] : overrides)
        entries.push_back(name + '=' + value);
    return CStringArray(std::move(entries));
}

CStringArray arguments(const QString &program, const QStringList &args)
{
    std::vector<std::string> entries{program.toStdString()};
    for (const QString &a : args)
        entries.push_back(a.toStdString());
    return CStringArray(std::move(entries));
}

// Starts a long-running helper (server or window manager). Its output goes to
// logPath. It gets SIGTERM if this process dies, so a crashed test leaves no
// server behind. Called before any thread exists.
pid_t spawnHelper(const QString &program, const QStringList &args, CStringArray &env,
                  const QString &logPath)
{
    // Everything that allocates memory is done before fork(), so the child makes only system calls
    // until it becomes the helper.
    CStringArray argv = arguments(program, args);
    const std::string log = logPath.toStdString();
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed: " + std::string(std::strerror(errno)));
    if (pid == 0) {
        // The death signal covers only a parent that dies after this call. If it died earlier, the
        // child already has another parent, which the comparison with the id saved before fork()
        // detects.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent)
            _exit(127);
        const int devNull = open("/dev/null", O_RDONLY);
        const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (devNull >= 0)
            dup2(devNull, 0);
        if (logFd >= 0) {
            dup2(logFd, 1);
            dup2(logFd, 2);
        }
        execvpe(argv.get()[0], argv.get(), env.get());
        // Reached only when the program could not be started. The caller still gets a valid
        // process id and must notice the failure by other means, as tryStart() does.
        _exit(127);
    }
    return pid;
}

QString tail(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = f.readAll();
    return QString::fromLocal8Bit(all.right(2000));
}

} // namespace

ToolResult runTool(const QString &display, const QString &program, const QStringList &args,
                   int timeoutMs)
{
    ToolResult result;
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the tool; the copy that the spawn action makes as
    // its standard output stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;

    CStringArray argv = arguments(program, args);
    CStringArray env = environment({{"DISPLAY", display.toStdString()}, {"LC_ALL", "C.UTF-8"}});
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, argv.get()[0], &actions, nullptr, argv.get(), env.get());
    posix_spawn_file_actions_destroy(&actions);
    // Without this the reading loop would never see the end of output, since this process would
    // itself hold a writing end.
    close(pipeFds[1]);
    if (rc != 0) {
        close(pipeFds[0]);
        return result;
    }

    // One deadline covers both reading the output and waiting for the exit.
    const QDeadlineTimer deadline(timeoutMs);
    char buffer[4096];
    for (;;) {
        pollfd p{pipeFds[0], POLLIN, 0};
        // Kept at zero or above because poll() takes a negative timeout as waiting forever.
        const int remaining = int(qMax<qint64>(0, deadline.remainingTime()));
        const int ready = poll(&p, 1, remaining);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break; // deadline
        const ssize_t n = read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break; // end of output
        result.out.append(buffer, n);
    }
    close(pipeFds[0]);

    // The end of output does not prove that the tool has exited, so its status is awaited
    // separately. After a timeout the tool is killed, and the result keeps the output read so far
    // with finished still false.
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            result.finished = WIFEXITED(status);
            result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            return result;
        }
        if (r < 0 && errno != EINTR)
            return result;
        if (deadline.hasExpired()) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            return result;
        }
        shortNap();
    }
}

X11Session::X11Session()
{
    // On a machine shared with other X servers a start can still go wrong
    // (openbox failing, or reaching another server). A failed attempt is kept
    // running until a later one succeeds, so Xvfb does not pick its number again.
    QStringList failures;
    std::vector<std::pair<pid_t, pid_t>> failed;
    for (int attempt = 0; attempt < 3 && m_display.isEmpty(); ++attempt) {
        QString why;
        if (tryStart(&why))
            break;
        failures << why;
        std::fprintf(stderr, "X session: %s\n", qPrintable(why));
        failed.emplace_back(m_windowManager, m_server);
        m_windowManager = m_server = -1;
        // tryStart() may have set the display before openbox failed; left in place, it would end
        // the loop and pass for success.
        m_display.clear();
    }
    for (const auto &[windowManager, server] : failed) {
        terminateProcess(windowManager);
        terminateProcess(server);
    }
    if (m_display.isEmpty()) {
        // The destructor does not run when a constructor throws, so the work folder is removed
        // here.
        stop();
        throw std::runtime_error(failures.join(QStringLiteral("; ")).toStdString());
    }
    g_current = this;
}

bool X11Session::tryStart(QString *why)
{
    if (m_workDir.isEmpty()) {
        QTemporaryDir work;
        if (!work.isValid()) {
            *why = QStringLiteral("cannot create a temporary folder");
            return false;
        }
        // The folder must outlive this local object and serve later attempts too; stop() removes
        // it.
        work.setAutoRemove(false);
        m_workDir = work.path();
    }
    const QString serverLog = QDir(m_workDir).filePath(QStringLiteral("Xvfb.log"));
    const QString wmLog = QDir(m_workDir).filePath(QStringLiteral("openbox.log"));

    // Xvfb picks a free display number itself and writes it to this pipe once
    // it accepts connections.
    int displayPipe[2];
    if (pipe(displayPipe) != 0) {
        *why = QStringLiteral("pipe failed");
        return false;
    }
    // Only the reading end is closed on exec. Xvfb must inherit the writing end, whose number it
    // gets as an argument.
    fcntl(displayPipe[0], F_SETFD, FD_CLOEXEC);
    {
        CStringArray env = environment({});
        m_server = spawnHelper(QStringLiteral("Xvfb"),
                               {QStringLiteral("-displayfd"), QString::number(displayPipe[1]),
                                QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1280x1024x24"), QStringLiteral("-dpi"),
                                QStringLiteral("96"), QStringLiteral("-nolisten"),
                                QStringLiteral("tcp"),
                                // A client leaving before openbox has connected
                                // would otherwise reset the server under it.
                                QStringLiteral("-noreset")},
                               env, serverLog);
    }
    // With this copy closed, an Xvfb that exits early ends the pipe, and the loop below stops at
    // once instead of waiting out its 15 seconds.
    close(displayPipe[1]);

    QByteArray number;
    const QDeadlineTimer serverDeadline(15000);
    while (!number.endsWith('\n')) {
        pollfd p{displayPipe[0], POLLIN, 0};
        const int ready = poll(&p, 1, int(qMax<qint64>(0, serverDeadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        char c;
        if (ready <= 0 || read(displayPipe[0], &c, 1) != 1)
            break;
        number.append(c);
    }
    close(displayPipe[0]);
    if (!number.endsWith('\n')) {
        *why = QStringLiteral("Xvfb did not start: ") + tail(serverLog);
        return false;
    }
    // The line "12\n" becomes the display ":12".
    m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());

    // openbox with its stock configuration: a fresh XDG_CONFIG_HOME hides any
    // user configuration.
    {
        CStringArray env =
                environment({{"DISPLAY", m_display.toStdString()},
                             {"XDG_CONFIG_HOME", QFile::encodeName(m_workDir).toStdString()}});
        m_windowManager = spawnHelper(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")},
                                      env, wmLog);
    }

    // This openbox, and not one on some other server, has taken the window
    // manager role once the root window names its process.
    const QByteArray expected = "= " + QByteArray::number(m_windowManager);
    const QDeadlineTimer wmDeadline(15000);
    while (!wmDeadline.hasExpired()) {
        const ToolResult r =
                runTool(m_display, QStringLiteral("xprop"),
                        {QStringLiteral("-root"), QStringLiteral("_OPENBOX_PID")}, 2000);
        // The "= " in the expected text makes the whole number match: process 242 is not taken for
        // a reported "= 4242".
        if (r.ok() && r.out.trimmed().endsWith(expected))
            return true;
        if (waitpid(m_windowManager, nullptr, WNOHANG) == m_windowManager) {
            // Already reaped, so the id is forgotten; the system may give it to another process.
            m_windowManager = -1;
            break;
        }
        shortNap();
    }
    *why = QStringLiteral("openbox did not take over display %1: %2 (Xvfb: %3)")
                   .arg(m_display, tail(wmLog), tail(serverLog));
    return false;
}

X11Session::~X11Session()
{
    if (g_current == this)
        g_current = nullptr;
    stop();
}

// The window manager goes before the server it is connected to. A second call finds nothing left
// to do.
void X11Session::stop()
{
    terminateProcess(m_windowManager);
    m_windowManager = -1;
    terminateProcess(m_server);
    m_server = -1;
    if (!m_workDir.isEmpty()) {
        QDir(m_workDir).removeRecursively();
        m_workDir.clear();
    }
}

X11Session *X11Session::current()
{
    return g_current;
}

} // namespace x11test
