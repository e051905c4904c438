/*
 * Launches a command line through the shell and learns about its window by running xdotool, xprop
 * and xwininfo and reading their output. start() settles the display and the window id that
 * property() and framePosition() then query, so it has to succeed before they are of use.
 * waitForExit() looks only at the process.
 */
#include "StartedProgram.h"

#include "AppUnderTest.h"
#include "X11Session.h"

#include <QPoint>
#include <QRegularExpression>

namespace x11test {

StartedProgram::~StartedProgram()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    // The wait lets QProcess collect the killed program before m_process is destroyed.
    m_process.kill();
    m_process.waitForFinished(3000);
}

bool StartedProgram::start(const QString &commandLine, const QProcessEnvironment &env,
                           const QString &workingDir, int timeoutMs)
{
    const X11Session *session = X11Session::current();
    m_display = session ? session->display() : qEnvironmentVariable("DISPLAY");
    // Only these two variables are overridden; anything else the program needs, such as
    // XAUTHORITY, has to be in env.
    QProcessEnvironment full = env;
    full.insert(QStringLiteral("DISPLAY"), m_display);
    full.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    m_process.setProcessEnvironment(full);
    m_process.setWorkingDirectory(workingDir);
    m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    // "exec" keeps the shell's process id for the program, which is how its
    // window is found.
    m_process.start(QStringLiteral("/bin/sh"),
                    {QStringLiteral("-c"), QStringLiteral("exec ") + commandLine});
    // timeoutMs applies here and again to the wait for the window, so a call can take about twice
    // that long.
    if (!m_process.waitForStarted(timeoutMs)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(commandLine, m_process.errorString());
        return false;
    }
    const QString pid = QString::number(m_process.processId());
    const bool found = waitUntil(
            [&] {
                // Ends the wait early when the program is gone. A true result therefore does not
                // prove there is a window, and the state is checked again below.
                if (m_process.state() == QProcess::NotRunning)
                    return true;
                const ToolResult r =
                        runTool(m_display, QStringLiteral("xdotool"),
                                {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                 QStringLiteral("--pid"), pid});
                // The search prints one id per line and the first is taken; no output or no number
                // gives 0, which means not found yet.
                m_window = r.ok() ? r.out.trimmed().split('\n').first().toULong() : 0;
                return m_window != 0;
            },
            timeoutMs);
    if (m_process.state() == QProcess::NotRunning)
        m_error = QStringLiteral("%1 ended before showing a window (exit code %2)")
                          .arg(commandLine)
                          .arg(m_process.exitCode());
    else if (!found)
        m_error = QStringLiteral("no visible window within %1 ms").arg(timeoutMs);
    return m_error.isEmpty();
}

QString StartedProgram::property(const char *name) const
{
    const ToolResult r =
            runTool(m_display, QStringLiteral("xprop"),
                    {QStringLiteral("-id"), QString::number(m_window), QLatin1String(name)});
    // "_NET_FRAME_EXTENTS(CARDINAL) = 1, 1, 24, 1" yields "1, 1, 24, 1"; a reply without "=", as
    // for a property that is not set, yields an empty string.
    const qsizetype eq = r.out.indexOf('=');
    return r.ok() && eq >= 0 ? QString::fromUtf8(r.out.mid(eq + 1).trimmed()) : QString();
}

std::optional<QPoint> StartedProgram::framePosition() const
{
    // Client corner from xwininfo, less the frame's left and top extents
    // ("_NET_FRAME_EXTENTS(CARDINAL) = left, right, top, bottom").
    const ToolResult info = runTool(m_display, QStringLiteral("xwininfo"),
                                    {QStringLiteral("-id"), QString::number(m_window)});
    const QStringList extents = property("_NET_FRAME_EXTENTS").split(QLatin1Char(','));
    // An empty property splits into one empty part, so a window without published extents ends
    // here too.
    if (!info.ok() || extents.size() != 4)
        return std::nullopt;
    const QString text = QString::fromLatin1(info.out);
    auto field = [&](const char *label) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(label)));
        return re.match(text).captured(1).toInt();
    };
    // With the client corner at (101, 74) and extents 1, 1, 24, 1 the frame is at (100, 50).
    return QPoint(field("Absolute upper-left X") - extents[0].trimmed().toInt(),
                  field("Absolute upper-left Y") - extents[2].trimmed().toInt());
}

std::optional<int> StartedProgram::waitForExit(int timeoutMs)
{
    if (!waitUntil([&] { return m_process.state() == QProcess::NotRunning; }, timeoutMs))
        return std::nullopt;
    // A program ended by a signal has no exit code of its own, so it gives nullopt just as a
    // timeout does.
    if (m_process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return m_process.exitCode();
}

} // namespace x11test
