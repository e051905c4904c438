#pragma once

// The one driver of input in the harness: xdotool, kept running and fed its
// commands on standard input, so a click or a key costs no process start.
// The pointer and the keyboard go through the X server as a user's would;
// key(window, ...) sends keys to one window instead.

#include "ChildProcess.h"

#include <QPoint>
#include <QProcessEnvironment>
#include <QString>

#include <xcb/xcb.h>

namespace x11test {

class Xdotool
{
public:
    // Drives the display named in env (DISPLAY, XAUTHORITY).
    explicit Xdotool(const QProcessEnvironment &env);

    // Runs a line of xdotool commands (its own command language); true once
    // it has carried them all out within timeoutMs. A failed command ends
    // xdotool; the next call starts another.
    bool run(const QString &commands, int timeoutMs = 10000);

    // Moves the pointer to pos in window's own coordinates and clicks there.
    bool click(xcb_window_t window, QPoint pos, int button = 1);
    bool doubleClick(xcb_window_t window, QPoint pos, int button = 1);
    // Clicks at a point of the screen.
    bool clickAt(QPoint rootPos, int button = 1);
    // Keys as xdotool names them, separated by blanks ("Tab", "shift+Tab
    // space"): sent to window, or typed for whatever has the keyboard focus.
    bool key(xcb_window_t window, const QString &keys);
    bool key(const QString &keys);
    // Holds modifier down first, as a hand does, types keys and lets go:
    // ("alt", "F4").
    bool keyWhileHolding(const QString &modifier, const QString &keys);

    QString errorString() const { return m_error; }

private:
    QProcessEnvironment m_env;
    ChildProcess m_process;
    QString m_error;
};

} // namespace x11test
