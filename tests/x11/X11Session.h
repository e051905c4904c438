#pragma once

// A private X server (Xvfb) with a real window manager (openbox) for tests
// that drive the real executable. Each session picks its own free display,
// so test programs can run in parallel.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <sys/types.h>

namespace x11test {

// Output and exit code of a command-line X tool (xprop, xwininfo, xdotool).
struct ToolResult
{
    bool finished = false; // ran to its end within the time allowed
    int exitCode = -1;
    QByteArray out; // standard output

    bool ok() const { return finished && exitCode == 0; }
};

// Runs program with args against display and waits at most timeoutMs.
// Usable before and after the QGuiApplication exists.
ToolResult runTool(const QString &display, const QString &program, const QStringList &args,
                   int timeoutMs = 5000);

class X11Session
{
public:
    // Starts Xvfb and openbox and waits until openbox manages the screen.
    // Throws std::runtime_error when either cannot be started.
    X11Session();
    ~X11Session();

    X11Session(const X11Session &) = delete;
    X11Session &operator=(const X11Session &) = delete;

    QString display() const { return m_display; } // e.g. ":3"

    // The session of this test program (set while one exists).
    static X11Session *current();

private:
    bool tryStart(QString *why);
    void stop();

    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    QString m_display;
    QString m_workDir; // logs, and an empty configuration folder for openbox
};

} // namespace x11test
