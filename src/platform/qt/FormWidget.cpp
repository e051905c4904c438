#include "FormWidget.h"
#include "ButtonWidget.h"
#include "platform/Application.h"
#include "platform/Form.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QSessionManager>
#include <QTimer>
#include <QWindow>

FormWidget::FormWidget(TForm &form)
    : QWidget(nullptr,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
    , m_form(form)
{
    // When the desktop session asks before logging off whether the program
    // may end, the same close query answers.
    connect(
            qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &manager) { answerLogOffQuery(manager); }, Qt::DirectConnection);
    // The session manager's order to end (Die) reaches the program as a
    // request to quit, sent to the application object.
    qApp->installEventFilter(this);
}

void FormWidget::setStayOnTop(bool on)
{
    const Qt::WindowFlags flags = windowFlags().setFlag(Qt::WindowStaysOnTopHint, on);
    if (!windowHandle()) {
        setWindowFlags(flags);
        return;
    }
    // QWidget::setWindowFlags() would hide and re-create the native window;
    // changing the flag on the live window only updates its stacking state,
    // so the window neither moves nor flickers nor is activated again.
    overrideWindowFlags(flags);
    windowHandle()->setFlags(flags);
}

QPoint FormWidget::framePosition() const
{
    return m_requestedFramePosition.value_or(pos());
}

void FormWidget::moveFrameTo(QPoint topLeft)
{
    QWindow *window = windowHandle();
    if (!isVisible() || !window || !window->handle()) {
        // Not on screen yet: the position is taken as the frame's when the
        // window is first shown.
        move(topLeft);
        return;
    }
    // QWidget::move() converts a frame position to a client position with
    // the frame size known at that moment, which some window managers report
    // only after they have activated the window (kwin): the window would land
    // a title bar's height off. Asking for the frame's position lets the
    // window manager place the frame itself, whether or not it is known here.
    window->setFramePosition(topLeft);
    m_requestedFramePosition = topLeft;
}

QMargins FormWidget::frameMargins() const
{
    // Read from the window system at once (on X11 from _NET_FRAME_EXTENTS,
    // or from the frame window the window manager put around the window).
    // Where the window manager reports no frame, the outer size is the
    // client size: there is nothing to wait for.
    const QWindow *window = windowHandle();
    return window && isVisible() ? window->frameMargins() : QMargins();
}

void FormWidget::answerLogOffQuery(QSessionManager &manager)
{
    const bool mayEnd = m_form.SessionMayEnd([&manager](const std::exception_ptr &error) {
        // The session protocol: nothing may be shown before the session
        // manager has granted interaction, and it may refuse (interaction
        // style None).
        if (manager.allowsErrorInteraction())
            ReportError(error);
    });
    if (!mayEnd)
        manager.cancel();
}

void FormWidget::runActivationOnce()
{
    m_form.RunActivationOnce();
}

bool FormWidget::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        // Watch the native window for its first expose: the moment the
        // window is really on the screen.
        if (!m_form.ActivationRan() && !m_watchingExpose && windowHandle()) {
            windowHandle()->installEventFilter(this);
            m_watchingExpose = true;
        }
        break;
    case QEvent::Move:
        // The window system has reported where the window is now.
        m_requestedFramePosition.reset();
        break;
    case QEvent::WindowActivate:
        // The program has one window: it becomes the active form once, when
        // the keyboard focus first enters it. Switching programs, restoring
        // from the taskbar or closing a message box later does not count again.
        if (!m_activatedOnce) {
            m_activatedOnce = true;
            const bool result = QWidget::event(event);
            if (!focusWidget())
                focusNextChild();
            runActivationOnce();
            return result;
        }
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool FormWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Quit && watched == qApp) {
        // Only the session manager's Die asks this program to quit while its
        // window is open. The session ends whatever the program answers, so
        // the window closes without asking again (the log-off query before
        // it has already tried to save).
        m_sessionEnding = true;
    } else if (event->type() == QEvent::Expose && watched == windowHandle()
               && windowHandle()->isExposed()) {
        windowHandle()->removeEventFilter(this);
        m_watchingExpose = false;
        // Window managers that prevent focus stealing (mutter, metacity) may
        // never activate a window started while another program is active;
        // its position is then restored once it is on the screen, right
        // after this expose. An activation that comes later only gives the
        // focus; one that came first has run the handler already.
        QTimer::singleShot(0, this, &FormWidget::runActivationOnce);
    } else if (watched == windowHandle() && takeRightClick(event)) {
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// A click of the right button on a card button runs its OnRightClick. It is
// taken from the window before Qt hands it to the widgets: Qt would give a
// button the focus on any press, and give a disabled one no mouse event.
bool FormWidget::takeRightClick(QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonDblClick
        && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    if (mouse->button() != Qt::RightButton)
        return false;
    auto *button = qobject_cast<ButtonWidget *>(childAt(mouse->position().toPoint()));
    if (type != QEvent::MouseButtonRelease) {
        m_rightPressedOn = button;
        return button != nullptr;
    }
    const bool clicked = button && button == m_rightPressedOn;
    m_rightPressedOn = nullptr;
    if (clicked)
        button->rightClick();
    return button != nullptr;
}

void FormWidget::closeEvent(QCloseEvent *event)
{
    event->setAccepted(m_sessionEnding || m_form.CloseQuery());
}
