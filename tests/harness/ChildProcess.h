#pragma once

// The one way the harness starts a program: the X server, the window
// manager, the session bus, command-line tools and the program under test.
// Each child gets SIGTERM when the test process dies, so a crashed test
// leaves nothing running, and is stopped by its own process id.

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

#include <sys/types.h>

namespace x11test {

class ChildProcess
{
public:
    enum class Output {
        Inherit,     // the test's own standard output and error
        Log,         // both to logPath
        Capture,     // standard output readable with readOutput(), errors dropped
        Conversation // as Capture, and standard input written with writeInput()
    };

    ChildProcess() = default;
    ~ChildProcess(); // stops the child if it still runs
    ChildProcess(const ChildProcess &) = delete;
    ChildProcess &operator=(const ChildProcess &) = delete;

    // Starts program (looked up in PATH) with args and exactly env. With
    // passFd >= 0 that descriptor of this process is the child's descriptor 3.
    // False, with errorString() set, when it cannot be started.
    bool start(const QString &program, const QStringList &args, const QProcessEnvironment &env,
               Output output = Output::Inherit, const QString &logPath = {},
               const QString &workingDirectory = {}, int passFd = -1);

    pid_t pid() const { return m_pid; }
    QString errorString() const { return m_error; }

    // True while the child runs; reaps it once it has ended.
    bool isRunning();
    // The exit code once it has ended normally (nullopt: killed by a signal
    // or still running). Does not wait.
    std::optional<int> exitCode() const { return m_exitCode; }
    // Waits up to timeoutMs for the end without processing Qt events;
    // true once it has ended.
    bool waitForEnd(int timeoutMs);
    // SIGTERM, and SIGKILL after graceMs.
    void stop(int graceMs = 3000);

    // Captured standard output so far, reading until timeoutMs pass or the
    // child closes it (Output::Capture only).
    QByteArray readOutput(int timeoutMs);
    // One line of captured output without its line end, waiting at most
    // timeoutMs; nullopt when none came.
    std::optional<QByteArray> readLine(int timeoutMs);
    // Writes to the child's standard input (Output::Conversation only).
    bool writeInput(const QByteArray &bytes);
    void closeInput();

private:
    QByteArray readSome(int timeoutMs); // what is there, once something is

    pid_t m_pid = -1;
    int m_outputFd = -1;
    int m_inputFd = -1;
    QByteArray m_pending; // read, not yet returned by readLine()
    bool m_ended = false;
    std::optional<int> m_exitCode;
    QString m_error;
};

// Output and exit code of a command-line tool (the AT-SPI client).
struct ToolResult
{
    bool finished = false; // ran to its end within the time allowed
    int exitCode = -1;
    QByteArray out; // standard output

    bool ok() const { return finished && exitCode == 0; }
};

// Runs program with args against display (and the current session's
// environment) and waits at most timeoutMs. Usable with or without a
// QGuiApplication.
ToolResult runTool(const QString &display, const QString &program, const QStringList &args,
                   int timeoutMs = 5000);

} // namespace x11test
