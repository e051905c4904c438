/*
 * Times how long the test's own window has been exposed, so that showAndWait() reports success
 * only after the window manager's map animation.
 */
#include "OtherProgramWindow.h"

#include "AppUnderTest.h"
#include "DesktopRules.h"

#include <QTest>

namespace x11test {

OtherProgramWindow::OtherProgramWindow(const QRect &geometry)
{
    setGeometry(geometry);
}

void OtherProgramWindow::exposeEvent(QExposeEvent *event)
{
    // Started once, because later expose events must not restart the measured time.
    if (isExposed() && !m_exposedSince.isValid())
        m_exposedSince.start();
    QRasterWindow::exposeEvent(event);
}

bool OtherProgramWindow::showAndWait()
{
    show();
    const int animationMs = desktopRules().mapAnimationMs;
    return QTest::qWaitFor(
            [&] { return m_exposedSince.isValid() && m_exposedSince.elapsed() >= animationMs; },
            WaitMs);
}

} // namespace x11test
