/*
 * Runs child programs with fork() and execve(), optionally connects pipes to their standard output
 * and input, and reaps them by polling waitpid(). start() comes first, then reading, writing and
 * waiting work on the process id and descriptors it stored. A pipe descriptor of -1 means closed,
 * which is how the reading and writing loops know to stop. isRunning() is the only place that
 * collects the exit status, so waitForEnd() and stop() go through it. runTool() puts these steps
 * together for one short-lived command.
 */
#include "ChildProcess.h"

#include "X11Session.h"

#include <QDeadlineTimer>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

namespace x11test {
namespace {

// Sets the 2 ms polling interval of waitForEnd(), so an exit is noticed about that late at most
// without spinning the CPU.
void shortNap()
{
    const timespec ts{0, 2 * 1000 * 1000};
    nanosleep(&ts, nullptr);
}

// A null-terminated array of C strings, as execve() takes for its
// arguments and its environment, owning the strings it points to.
class CStringArray
{
public:
    explicit CStringArray(const QStringList &entries)
    {
        for (const QString &entry : entries)
            m_entries.push_back(entry.toLocal8Bit().toStdString());
        // Pointers are taken only once every string is in place: a growing vector moves its
        // strings, and a short string's characters move with it.
        for (auto &entry : m_entries)
            m_pointers.push_back(entry.data());
        m_pointers.push_back(nullptr);
    }
    char **get() { return m_pointers.data(); }

private:
    std::vector<std::string> m_entries;
    std::vector<char *> m_pointers;
};

} // namespace

ChildProcess::~ChildProcess()
{
    stop();
}

bool ChildProcess::start(const QString &program, const QStringList &args,
                         const QProcessEnvironment &env, Output output, const QString &logPath,
                         const QString &workingDirectory, int passFd)
{
    // Everything the child needs is prepared here: between fork() and
    // execve() only async-signal-safe calls are allowed (the test process
    // has threads).
    const QString path = program.contains(QLatin1Char('/'))
            ? program
            : QStandardPaths::findExecutable(
                    program,
                    env.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts));
    if (path.isEmpty()) {
        m_error = QStringLiteral("%1 is not installed").arg(program);
        return false;
    }
    // The resolved path doubles as argv[0], which the child also hands to execve() as the file to
    // run.
    CStringArray argv(QStringList(path) + args);
    CStringArray envp(env.toStringList());
    const std::string log = logPath.toLocal8Bit().toStdString();
    const std::string cwd = workingDirectory.toLocal8Bit().toStdString();
    const bool capture = output == Output::Capture || output == Output::Conversation;
    int pipeFds[2] = {-1, -1};
    int inputFds[2] = {-1, -1};
    // Close-on-exec keeps these ends out of executed programs. Only the dup2() copies on
    // descriptors 0 and 1 survive execve() in the child.
    if ((capture && pipe2(pipeFds, O_CLOEXEC) != 0)
        || (output == Output::Conversation && pipe2(inputFds, O_CLOEXEC) != 0)) {
        m_error = QStringLiteral("pipe failed");
        return false;
    }

    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        m_error = QStringLiteral("fork failed: %1").arg(QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // If the parent died before prctl() took effect, no death signal would ever come, so a
        // changed parent id ends the child here.
        if (getppid() != parent)
            _exit(127);
        // Its own process group: a terminal's Ctrl+C goes to the test,
        // which stops its children in order.
        setpgid(0, 0);
        if (passFd >= 0)
            dup2(passFd, 3); // dup2 clears close-on-exec on the copy
        const int devNull = open("/dev/null", O_RDWR);
        dup2(output == Output::Conversation ? inputFds[0] : devNull, 0);
        if (output == Output::Log) {
            const int logFd = open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            dup2(logFd >= 0 ? logFd : devNull, 1);
            dup2(logFd >= 0 ? logFd : devNull, 2);
        } else if (output == Output::Capture) {
            dup2(pipeFds[1], 1);
            dup2(devNull, 2);
        } else if (output == Output::Conversation) {
            dup2(pipeFds[1], 1);
        }
        // An empty directory keeps the test's own. By now start() may have returned true in the
        // parent, so a failure here or in execve() shows up only as exit code 127.
        if (!cwd.empty() && chdir(cwd.c_str()) != 0)
            _exit(127);
        execve(argv.get()[0], argv.get(), envp.get());
        _exit(127);
    }
    m_pid = pid;
    m_ended = false;
    m_exitCode.reset();
    m_pending.clear();
    if (capture) {
        // While the parent held this write end open, reading would never reach end of output, even
        // after the child had exited.
        close(pipeFds[1]);
        m_outputFd = pipeFds[0];
    }
    if (output == Output::Conversation) {
        close(inputFds[0]);
        m_inputFd = inputFds[1];
    }
    return true;
}

bool ChildProcess::isRunning()
{
    if (m_pid <= 0 || m_ended)
        return false;
    int status = 0;
    const pid_t r = waitpid(m_pid, &status, WNOHANG);
    if (r == 0)
        return true;
    // A child killed by a signal leaves m_exitCode empty, which tells it apart from a normal exit.
    if (r == m_pid && WIFEXITED(status))
        m_exitCode = WEXITSTATUS(status);
    // Once the child is reaped the kernel may reuse its id, so this flag stops later calls from
    // waiting on or signalling it.
    m_ended = true;
    return false;
}

bool ChildProcess::waitForEnd(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (isRunning()) {
        if (deadline.hasExpired())
            return false;
        shortNap();
    }
    return true;
}

void ChildProcess::stop(int graceMs)
{
    // Closed before any signal, so a child reading its input sees the end of it.
    closeInput();
    if (isRunning()) {
        kill(m_pid, SIGTERM);
        if (!waitForEnd(graceMs)) {
            kill(m_pid, SIGKILL);
            // SIGKILL can't be caught, but the child still has to be reaped, which this wait does.
            waitForEnd(5000);
        }
    }
    if (m_outputFd >= 0) {
        close(m_outputFd);
        m_outputFd = -1;
    }
}

// Returns at most 4096 bytes as soon as some arrive. An empty result means the deadline passed or
// the output ended; in the latter case m_outputFd is -1 afterwards.
QByteArray ChildProcess::readSome(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    char buffer[4096];
    while (m_outputFd >= 0) {
        pollfd p{m_outputFd, POLLIN, 0};
        // The remaining time is worked out anew on each pass, so interrupted calls don't extend
        // the wait.
        const int ready = poll(&p, 1, int(qMax<qint64>(0, deadline.remainingTime())));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return {}; // deadline
        const ssize_t n = read(m_outputFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n > 0)
            return QByteArray(buffer, qsizetype(n));
        close(m_outputFd); // end of output
        m_outputFd = -1;
    }
    return {};
}

// Bytes that readLine() has already read ahead stay in m_pending and are not returned here.
QByteArray ChildProcess::readOutput(int timeoutMs)
{
    QByteArray out;
    const QDeadlineTimer deadline(timeoutMs);
    while (m_outputFd >= 0 && !deadline.hasExpired())
        out += readSome(int(deadline.remainingTime()));
    return out;
}

// Reads may end anywhere, so the rest is kept: after "ab\ncd" this returns "ab" and leaves "cd"
// for the next call. Final text without a line end gives nullopt and stays in m_pending.
std::optional<QByteArray> ChildProcess::readLine(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_pending.contains('\n')) {
        if (m_outputFd < 0 || deadline.hasExpired())
            return std::nullopt;
        m_pending += readSome(int(deadline.remainingTime()));
    }
    const qsizetype end = m_pending.indexOf('\n');
    const QByteArray line = m_pending.left(end);
    m_pending.remove(0, end + 1);
    return line;
}

bool ChildProcess::writeInput(const QByteArray &bytes)
{
    qsizetype written = 0;
    while (m_inputFd >= 0 && written < bytes.size()) {
        const ssize_t n =
                write(m_inputFd, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // A pipe may accept only part of the bytes, so the loop goes on from where the last write
        // stopped.
        written += qsizetype(n);
    }
    return m_inputFd >= 0;
}

void ChildProcess::closeInput()
{
    if (m_inputFd >= 0) {
        close(m_inputFd);
        m_inputFd = -1;
    }
}

ToolResult runTool(const QString &display, const QString &program, const QStringList &args,
                   int timeoutMs)
{
    const X11Session *session = X11Session::current();
    QProcessEnvironment env =
            session ? session->environment() : QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), display);
    // A fixed locale keeps the tool's messages and encoding the same on every machine.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    ChildProcess tool;
    ToolResult result;
    if (!tool.start(program, args, env, ChildProcess::Output::Capture))
        return result;
    // One deadline covers both reading and exiting: if output closes after 1200 of 5000 ms, 3800
    // ms remain for the exit.
    const QDeadlineTimer deadline(timeoutMs);
    result.out = tool.readOutput(timeoutMs);
    if (!tool.waitForEnd(int(qMax<qint64>(0, deadline.remainingTime())))) {
        // No grace: SIGKILL follows SIGTERM at once if the tool is still there. The result keeps
        // the output read so far, with finished false.
        tool.stop(0);
        return result;
    }
    result.finished = tool.exitCode().has_value();
    result.exitCode = tool.exitCode().value_or(-1);
    return result;
}

} // namespace x11test
