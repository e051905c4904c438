#pragma once
// Which of Qt's window system plugins the program asks for.
#include <QByteArray>

namespace qt {

// The plugin for QT_QPA_PLATFORM, given the environment: the user's
// QT_QPA_PLATFORM if set; X11 (falling back to Wayland) when an X display
// is reachable; otherwise empty, for Qt's own choice.
QByteArray platformFor(const QByteArray &userChoice, const QByteArray &display);

} // namespace qt
