#pragma once
// What assistive technologies (screen readers over AT-SPI) learn about the
// window and its controls, through Qt's accessibility framework:
// - a form is a window named by its title;
// - a panel is a group named by its accessible name;
// - a picture is a push button named by its hint, whose press action runs
//   its OnClick as one mouse click does;
// - a button is a push button named by its accessible name, with a press
//   action while enabled; while disabled it is described by its disabled
//   description.
// None of it changes what the window shows or how it behaves.

namespace qt {

// Registers the accessible interfaces of the platform's widgets with Qt.
// Call before the first window is created; later calls do nothing.
void installAccessibility();

} // namespace qt
