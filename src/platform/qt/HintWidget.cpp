#include "HintWidget.h"
#include "platform/HintWindow.h"

#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTimerEvent>
#include <QToolTip>

namespace {
// Deleted with the window it belongs to, which resets this pointer.
QPointer<HintWidget> hintWidget;
} // namespace

HintWidget::HintWidget(QWidget *owner)
    : QLabel(owner, Qt::ToolTip | Qt::BypassGraphicsProxyWidget)
{
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setMargin(2);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HintWidget::showHint(const QString &text, const QPoint &cursorPos)
{
    // Like the platform's own tooltips, the hint belongs to a window of the
    // program: it goes when that window goes.
    QWidget *owner = QApplication::activeWindow();
    if (!owner)
        return;
    if (hintWidget && hintWidget->parentWidget() != owner)
        delete hintWidget;
    if (!hintWidget)
        hintWidget = new HintWidget(owner);
    hintWidget->setText(text);
    hintWidget->adjustSize();
    const QScreen *screen = QGuiApplication::screenAt(cursorPos);
    if (!screen)
        screen = owner->screen();
    const QRect area = screen->geometry();
    const TPoint at = HintWindow::Placement({area.x(), area.y(), area.width(), area.height()},
                                            {cursorPos.x(), cursorPos.y()},
                                            {hintWidget->width(), hintWidget->height()});
    hintWidget->move(at.x, at.y);
    hintWidget->show();
    // Precise: a coarse timer may end the hint up to 5% early.
    hintWidget->m_expiry.start(HintWindow::DisplayTimeMs, Qt::PreciseTimer, hintWidget);
    // Watch input only while the hint is up, so an idle program does nothing.
    qApp->installEventFilter(hintWidget);
}

void HintWidget::hideHint()
{
    if (hintWidget)
        hintWidget->hide();
}

bool HintWidget::eventFilter(QObject *, QEvent *event)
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

void HintWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_expiry.timerId())
        hide();
}

void HintWidget::hideEvent(QHideEvent *event)
{
    m_expiry.stop();
    qApp->removeEventFilter(this);
    QLabel::hideEvent(event);
}
