#include "HintWindow.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>
#include <QToolTip>

namespace {
// Deleted with the window it belongs to, which resets this pointer.
QPointer<THintWindow> hintWindow;
} // namespace

THintWindow::THintWindow(QWidget *owner)
    : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setMargin(2);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QPoint THintWindow::placement(const QRect &screen, const QPoint &cursorPos, const QSize &hintSize)
{
    QPoint at = cursorPos + QPoint(0, CursorHeight);
    if (at.y() + hintSize.height() > screen.bottom() + 1)
        at.setY(cursorPos.y() - GapAbove - hintSize.height());
    at.setX(std::clamp(at.x(), screen.left(),
                       std::max(screen.left(), screen.right() + 1 - hintSize.width())));
    at.setY(std::clamp(at.y(), screen.top(),
                       std::max(screen.top(), screen.bottom() + 1 - hintSize.height())));
    return at;
}

void THintWindow::ShowHint(const QString &text, const QPoint &cursorPos)
{
    // Like the platform's own tooltips, the hint belongs to a window of the
    // program: it goes when that window goes.
    QWidget *owner = QApplication::activeWindow();
    if (!owner)
        return;
    if (hintWindow && hintWindow->parentWidget() != owner)
        delete hintWindow;
    if (!hintWindow)
        hintWindow = new THintWindow(owner);
    hintWindow->setText(text);
    hintWindow->adjustSize();
    const QScreen *screen = QGuiApplication::screenAt(cursorPos);
    if (!screen)
        screen = owner->screen();
    hintWindow->move(placement(screen->geometry(), cursorPos, hintWindow->size()));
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
