#pragma once
// What assistive technologies (screen readers over AT-SPI) learn about the
// window and its controls, through Qt's accessibility framework:
// - a form is a window named by its title and described by its accessible
//   description; it also holds the window's notification, which announce()
//   fills;
// - a panel is a group named by its OnGetAccessibleName (or accessible
//   name);
// - a picture is a push button named by its hint, whose press action runs
//   its OnClick as one mouse click does, with its ShortCut as the shortcut;
// - a button is a push button named and described by its
//   OnGetAccessibleName and OnGetAccessibleDescription, with a press action
//   while enabled.
// None of it changes what the window shows or how it behaves.
#include <QString>

class ButtonWidget;
class QWidget;

namespace qt {

// Registers the accessible interfaces of the platform's widgets with Qt.
// Call before the first window is created; later calls do nothing.
void installAccessibility();

// Tells assistive technologies that the button's enabled flag has changed.
// Names and descriptions of the button, the buttons beside it and their
// panel are read again and the changed ones told, once the current event
// has been handled. A focused button that is disabled keeps the focus, so
// its new name and description are announced at once.
void notifyEnabledChanged(ButtonWidget *button);

// Has screen readers say text now, as a notification of the window that
// holds control: it is shown to them for an instant and hidden again.
// Qt 6.4's AT-SPI bridge has no announcement of its own (it drops
// QAccessible::Alert) and sends name and description changes without their
// text, which Orca cannot speak; a shown notification it speaks. Does
// nothing while no assistive technology listens, or for an empty text.
void announce(QWidget *control, const QString &text);

} // namespace qt
