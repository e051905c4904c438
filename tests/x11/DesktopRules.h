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
    // A click on a window that is not active reaches it, besides activating
    // it (mutter: not while another program's window is active).
    bool passesActivatingClick = true;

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
        rules.passesActivatingClick = false;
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
