#pragma once

// A window of another program beside the one under test: the test
// process's own plain window on the session's display, which the user can
// click to make it the active one.

#include <QElapsedTimer>
#include <QRasterWindow>
#include <QRect>

#include <xcb/xcb.h>

namespace x11test {

class OtherProgramWindow : public QRasterWindow
{
public:
    // Not shown yet; geometry is that of its client area.
    explicit OtherProgramWindow(const QRect &geometry);

    xcb_window_t id() { return xcb_window_t(winId()); }

    // Shows it and waits until a click on it can reach it: exposed, and on
    // the screen for as long as the window manager animates a new window
    // (DesktopRules). False when it did not come within WaitMs.
    bool showAndWait();

private:
    void exposeEvent(QExposeEvent *event) override;

    QElapsedTimer m_exposedSince;
};

} // namespace x11test
