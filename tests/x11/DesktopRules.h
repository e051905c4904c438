#pragma once

// What each window manager of the desktop matrix does that no program can
// change, so that a test asserts that window manager's rule rather than
// skipping it.

#include "X11Session.h"

namespace x11test {

struct DesktopRules
{
    // Outer height of the collapsed window (the hearts row, 49 px, and 16 px
    // of frame). kwin never makes a decorated client shorter than its title
    // bar, so there the collapse stops at kwin's own minimum.
    int collapsedOuterHeight = 49 + 16;
    // A new window is focused while another program's window is active
    // (mutter and metacity apply focus-stealing prevention).
    bool focusesNewWindowOverActiveOne = true;
};

// The rules of the session's window manager.
inline DesktopRules desktopRules()
{
    DesktopRules rules;
    const X11Session *session = X11Session::current();
    switch (session ? session->windowManager() : WindowManager::Openbox) {
    case WindowManager::KWin:
        rules.collapsedOuterHeight = 74;
        break;
    case WindowManager::Mutter:
    case WindowManager::Metacity:
    case WindowManager::MutterWayland:
        rules.focusesNewWindowOverActiveOne = false;
        break;
    case WindowManager::Openbox:
    case WindowManager::Xfwm4:
        break;
    }
    return rules;
}

} // namespace x11test
