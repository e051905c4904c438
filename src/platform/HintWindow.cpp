#include "HintWindow.h"

#include <QApplication>
#include <QCursor>
#include <QScreen>
#include <QTimerEvent>
#include <QToolTip>

namespace {
THintWindow *hintWindow = nullptr;
}

THintWindow::THintWindow()
    : QLabel(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setMargin(2);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

THintWindow *THintWindow::Instance()
{
    return hintWindow;
}

void THintWindow::ShowHint(const QString &text, const QPoint &cursorPos)
{
    if (!hintWindow) {
        hintWindow = new THintWindow;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, qApp, [] {
            delete hintWindow;
            hintWindow = nullptr;
        });
    }
    hintWindow->setText(text);
    hintWindow->adjustSize();
    // Just below the pointer: the default arrow cursor is about 20 px high.
    hintWindow->move(cursorPos + QPoint(0, 20));
    hintWindow->show();
    // Precise: a coarse timer may end the hint up to 5% early.
    hintWindow->m_expiry.start(DisplayTimeMs, Qt::PreciseTimer, hintWindow);
    // Watch input only while the hint is up, so an idle program does nothing.
    qApp->installEventFilter(hintWindow);
}

void THintWindow::HideHint()
{
    if (hintWindow)
        hintWindow->hide();
}

bool THintWindow::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ApplicationDeactivate:
        hide();
        break;
    default:
        break;
    }
    return false;
}

void THintWindow::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_expiry.timerId())
        hide();
}

void THintWindow::hideEvent(QHideEvent *event)
{
    m_expiry.stop();
    qApp->removeEventFilter(this);
    QLabel::hideEvent(event);
}
