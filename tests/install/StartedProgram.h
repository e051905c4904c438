#pragma once

// A program started from a command line as a user's shell would start it,
// in place (nothing is copied), and its top-level window on the test's X
// session. For the installed program; AppUnderTest runs a copy of the build.

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <optional>

namespace x11test {

class StartedProgram
{
public:
    StartedProgram() = default;
    ~StartedProgram(); // kills the program if it still runs

    StartedProgram(const StartedProgram &) = delete;
    StartedProgram &operator=(const StartedProgram &) = delete;

    // Runs commandLine with /bin/sh in workingDir, with env plus the test's
    // display, and waits until the program shows a window.
    bool start(const QString &commandLine, const QProcessEnvironment &env,
               const QString &workingDir, int timeoutMs = 10000);
    QString errorString() const { return m_error; }
    unsigned long window() const { return m_window; } // X id of the client window

    // An X property of the window as xprop prints it after "=", or empty.
    QString property(const char *name) const;
    // Screen position of the window manager's frame around the window.
    std::optional<QPoint> framePosition() const;

    // The exit code once the program has ended normally within timeoutMs.
    std::optional<int> waitForExit(int timeoutMs = 5000);

private:
    QString m_display;
    QProcess m_process;
    unsigned long m_window = 0;
    QString m_error;
};

} // namespace x11test
