// tarnvel_desktop_session: runs one command in a private desktop session of
// its own, for scripts (the benchmarks) that need a real X display.
//
//   tarnvel_desktop_session [--wm openbox|kwin|mutter|xfwm4|metacity] [--wine] [--bus]
//                           -- COMMAND [ARGS...]
//
// COMMAND runs with DISPLAY, the private HOME and XDG folders and the
// session bus set, and TARNVEL_SESSION_SERVER_PID and TARNVEL_SESSION_WM_PID
// naming the X server and the window manager; its exit code is this
// program's. --wine gives the session a private Wine prefix (WINEPREFIX),
// --bus a private session bus (TARNVEL_SESSION_BUS_PID names it) where the
// window manager needs none.
// Everything the session started is stopped afterwards, by process id (the
// Wine prefix's programs through its own wineserver).

#include "ChildProcess.h"
#include "X11Session.h"

#include <QStringList>

#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>

using namespace x11test;

namespace {

int usage()
{
    std::fprintf(
            stderr,
            "usage: tarnvel_desktop_session [--wm NAME] [--wine] [--bus] -- COMMAND [ARGS...]\n");
    return 2;
}

volatile std::sig_atomic_t g_stopRequested = 0;

void requestStop(int)
{
    g_stopRequested = 1;
}

} // namespace

int main(int argc, char **argv)
{
    WindowManager wm = WindowManager::Openbox;
    SessionOptions options;
    int i = 1;
    for (; i < argc && QLatin1String(argv[i]) != QLatin1String("--"); ++i) {
        if (QLatin1String(argv[i]) == QLatin1String("--wine")) {
            options.winePrefix = true;
            continue;
        }
        if (QLatin1String(argv[i]) == QLatin1String("--bus")) {
            options.sessionBus = true;
            continue;
        }
        if (QLatin1String(argv[i]) != QLatin1String("--wm") || i + 1 >= argc)
            return usage();
        const std::optional<WindowManager> named =
                windowManagerNamed(QString::fromLocal8Bit(argv[++i]));
        if (!named)
            return usage();
        wm = *named;
    }
    if (i + 1 >= argc)
        return usage();
    QStringList args;
    for (int a = i + 2; a < argc; ++a)
        args << QString::fromLocal8Bit(argv[a]);

    // Interrupted: the command is stopped and the session with it.
    std::signal(SIGINT, requestStop);
    std::signal(SIGTERM, requestStop);
    std::unique_ptr<X11Session> session;
    try {
        session = std::make_unique<X11Session>(wm, options);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "tarnvel_desktop_session: %s\n", e.what());
        return 1;
    }
    ChildProcess command;
    // The session's own processes, for a command that tunes their scheduling.
    QProcessEnvironment env = session->environment();
    env.insert(QStringLiteral("TARNVEL_SESSION_SERVER_PID"), QString::number(session->serverPid()));
    env.insert(QStringLiteral("TARNVEL_SESSION_WM_PID"),
               QString::number(session->windowManagerPid()));
    if (session->busPid() > 0)
        env.insert(QStringLiteral("TARNVEL_SESSION_BUS_PID"), QString::number(session->busPid()));
    if (!command.start(QString::fromLocal8Bit(argv[i + 1]), args, env)) {
        std::fprintf(stderr, "tarnvel_desktop_session: %s\n", qPrintable(command.errorString()));
        return 127;
    }
    while (!command.waitForEnd(100))
        if (g_stopRequested) {
            command.stop();
            return 130;
        }
    return command.exitCode().value_or(128);
}
