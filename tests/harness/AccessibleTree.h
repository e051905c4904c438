#pragma once
// The program as a screen reader sees it: its AT-SPI tree, read by
// tests/x11/atspi_client.py on the session's bus. The program answers only
// with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (or an assistive technology
// running), and the session needs a bus (X11TestMain's NeedsSessionBus, or
// the Wayland session's own).

#include <QString>

namespace x11test {

class AppUnderTest;

// Whether an object of the program's tree is named `name` now.
bool accessibleTreeHolds(const AppUnderTest &app, const QString &name);

} // namespace x11test
