/*
 * Turns clicks and keys into lines of text for one xdotool process that stays running between
 * calls. The click and key methods only compose a line; run() starts the process if none is
 * running, writes the line and blocks until an answer comes or the time is up. After a failure
 * m_error holds the reason, and the next call starts a new process.
 */
#include "Xdotool.h"

namespace x11test {

Xdotool::Xdotool(const QProcessEnvironment &env)
    : m_env(env)
{
    // LC_ALL outranks LANG and the other LC_ variables, so the locale in env does not matter to
    // xdotool.
    m_env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
}

bool Xdotool::run(const QString &commands, int timeoutMs)
{
    if (!m_process.isRunning()) {
        // The "-" argument below makes xdotool read its commands from standard input.
        m_process.stop(0); // closes what is left of one that ended
        if (!m_process.start(QStringLiteral("xdotool"), {QStringLiteral("-")}, m_env,
                             ChildProcess::Output::Conversation)) {
            m_error = m_process.errorString();
            return false;
        }
    }
    // xdotool carries out a line's commands in order; its answer to the
    // closing pointer query says that it has come to the end of them.
    const bool done =
            m_process.writeInput((commands + QStringLiteral(" getmouselocation\n")).toLocal8Bit())
            && m_process.readLine(timeoutMs).has_value();
    if (!done) {
        m_error = QStringLiteral("xdotool did not carry out: %1").arg(commands);
        // An answer that came late would otherwise be read as the answer to the next line.
        m_process.stop(0);
    }
    return done;
}

bool Xdotool::click(xcb_window_t window, QPoint pos, int button)
{
    return run(QStringLiteral("mousemove --window %1 %2 %3 click %4")
                       .arg(window)
                       .arg(pos.x())
                       .arg(pos.y())
                       .arg(button));
}

bool Xdotool::doubleClick(xcb_window_t window, QPoint pos, int button)
{
    return run(QStringLiteral("mousemove --window %1 %2 %3 click --repeat 2 --delay 80 %4")
                       .arg(window)
                       .arg(pos.x())
                       .arg(pos.y())
                       .arg(button));
}

bool Xdotool::clickAt(QPoint rootPos, int button)
{
    return run(QStringLiteral("mousemove %1 %2 click %3")
                       .arg(rootPos.x())
                       .arg(rootPos.y())
                       .arg(button));
}

bool Xdotool::key(xcb_window_t window, const QString &keys)
{
    return run(QStringLiteral("key --window %1 %2").arg(window).arg(keys));
}

bool Xdotool::key(const QString &keys)
{
    return run(QStringLiteral("key ") + keys);
}

bool Xdotool::keyWhileHolding(const QString &modifier, const QString &keys)
{
    // Both %1 take the modifier: ("alt", "F4") gives "keydown alt sleep 0.1 key F4 keyup alt",
    // with the pause in seconds.
    return run(QStringLiteral("keydown %1 sleep 0.1 key %2 keyup %1").arg(modifier, keys));
}

} // namespace x11test
