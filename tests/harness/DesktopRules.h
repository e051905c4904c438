#pragma once

// What each window manager of the desktop matrix does that no program can
// change, so that a test asserts that window manager's rule rather than
// skipping it; and what Wine does around a Windows build under it.

#include "AppUnderTest.h"
#include "X11Session.h"

#include <QByteArray>
#include <QMargins>
#include <QPoint>

#include <optional>

namespace x11test {

struct DesktopRules
{
    // kwin never makes a decorated client shorter than its title bar.
    bool clientAtLeastTitleBarHigh = false;
    // How long after a window is mapped the window manager may still drop a
    // click on it: mutter animates a new window, growing it from half its
    // size over 250 ms, and a press that comes meanwhile may not reach the
    // program, whichever program it is. Once the window has been on the
    // screen that long, a click reaches it, also the first click while
    // another program's window is active.
    int mapAnimationMs = 0;

    // Wine (with its default decoration) gives the X window exactly the
    // Win32 client area and lets the window manager frame it. The program
    // reckons with Windows' own frame around that area (at 96 dpi: 3 px
    // border, 19 px caption), so the position it saves and the outer height
    // it sets are those of this frame, not of the one on the screen.
    std::optional<QMargins> programFrame;
    // The lines of a settings file the program writes anew end so.
    QByteArray newFileLineEnd = "\n";
    // How long after the pointer has left a control the program may learn of
    // it. Windows sends WM_MOUSELEAVE at once; Wine sends it from a timer
    // that looks where the pointer is (the hover time, 400 ms), so a pointer
    // that leaves and comes back sooner never left for the program (seen in
    // the hint test: back within tens of ms, never noticed; 800 ms, always).
    int pointerLeaveNoticedWithinMs = 0;

    // The frame the program's sizes and positions refer to: its own under
    // Wine, else the window manager's (these extents).
    QMargins programsFrame(const QMargins &extents) const { return programFrame.value_or(extents); }

    // Outer height of the collapsed window with these frame extents: the
    // hearts row, 49 px, and 16 px of frame, or the window manager's minimum.
    // Under Wine the program makes its own frame's height 65, so the window
    // manager's frame shows the client area (65 less Windows' frame) in its
    // own frame.
    int collapsedOuterHeight(const QMargins &extents) const
    {
        const QMargins own = programsFrame(extents);
        int client = 49 + 16 - own.top() - own.bottom();
        if (clientAtLeastTitleBarHigh)
            client = qMax(client, extents.top());
        return client + extents.top() + extents.bottom();
    }

    // Where the window manager's frame lands for a window the program puts
    // (and saves) at position, and the other way round.
    QPoint frameAt(QPoint position, const QMargins &extents) const
    {
        const QMargins own = programsFrame(extents);
        return position + QPoint(own.left() - extents.left(), own.top() - extents.top());
    }
    QPoint positionOfFrameAt(QPoint frame, const QMargins &extents) const
    {
        return frame - frameAt(QPoint(0, 0), extents);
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
        break;
    case WindowManager::Metacity:
    case WindowManager::Openbox:
    case WindowManager::Xfwm4:
        break;
    }
    if (runsWindowsPrograms(runWithFromEnvironment())) {
        // Windows' fixed frame and caption at 96 dpi (SM_CXFIXEDFRAME 3,
        // SM_CYCAPTION 19), and its text files' line ends.
        rules.programFrame = QMargins(3, 22, 3, 3);
        rules.newFileLineEnd = "\r\n";
        rules.pointerLeaveNoticedWithinMs = 2 * 400;
    }
    return rules;
}

// The settings file the program writes where there was none.
inline QByteArray newlySavedAt(QPoint position)
{
    return savedAt(position, desktopRules().newFileLineEnd);
}

} // namespace x11test
