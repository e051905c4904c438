#pragma once
// Whether this program is the one the user works in, as the window system
// has it. Qt's own activation state is not enough on X11: Qt takes its own
// request to activate a window, which it sees again through the root
// window, as the activation itself, so it calls the program active when the
// window manager has turned the request down and another program's window
// has the focus.

// True while one of the program's windows has the keyboard focus and, where
// the window manager names an active window, that window is the program's.
// On other platforms (Wayland, offscreen), Qt's application state.
bool isActiveProgram();
