#pragma once

// What each window manager of the desktop matrix does that no program can
// change, so that a test asserts that window manager's rule rather than
// skipping it.

#include "X11Session.h"

#include <QMargins>

namespace x11test {

struct DesktopRules
{
    // kwin never makes a decorated client shorter than its title bar.
    bool clientAtLeastTitleBarHigh = false;
    // A new window is focused while another program's window is active
    // (mutter and metacity prevent that focus stealing).
    bool focusesNewWindowOverActiveOne = true;
    // How long after a window is mapped the window manager may still drop a
    // click on it: mutter animates a new window, growing it from half its
    // size over 250 ms, and a press that comes meanwhile may not reach the
    // program, whichever program it is. Once the window has been on the
    // screen that long, a click reaches it, also the first click while
    // another program's window is active.
    int mapAnimationMs = 0;

    // Outer height of the collapsed window with these frame extents: the
    // hearts row, 49 px, and 16 px of frame, or the window manager's minimum.
    int collapsedOuterHeight(const QMargins &extents) const
    {
        const int frame = extents.top() + extents.bottom();
        int client = 49 + 16 - frame;
        if (clientAtLeastTitleBarHigh)
            client = qMax(client, extents.top());
        return client + frame;
    }
};

// The rules of the current session's window manager.
inline DesktopRules desktopRules()
{
    DesktopRules rules;
    const X11Session *session = X11Session::current();
    switch (session ? session->windowManager() : WindowManager::Openbox) {
    case WindowManager::KWin:
        rules.clientAtLeastTitleBarHigh = true;
        break;
    case WindowManager::Mutter:
    case WindowManager::MutterWayland:
        rules.mapAnimationMs = 250;
        rules.focusesNewWindowOverActiveOne = false;
        break;
    case WindowManager::Metacity:
        rules.focusesNewWindowOverActiveOne = false;
        break;
    case WindowManager::Openbox:
    case WindowManager::Xfwm4:
        break;
    }
    return rules;
}

} // namespace x11test
