#include "Form.h"
#include "Application.h"

#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QGuiApplication>
#include <QSessionManager>
#include <QWindow>

TForm::TForm(QWidget *parent)
    : QWidget(parent,
              Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    // When the desktop session asks before logging off whether the program
    // may end, the same close query answers.
    connect(
            qApp, &QGuiApplication::commitDataRequest, this,
            [this](QSessionManager &manager) {
                if (!CloseQuery())
                    manager.cancel();
            },
            Qt::DirectConnection);
}

void TForm::SetFormStyle(TFormStyle style)
{
    if (style == m_formStyle)
        return;
    m_formStyle = style;
    const Qt::WindowFlags flags =
            windowFlags().setFlag(Qt::WindowStaysOnTopHint, style == fsStayOnTop);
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

void TForm::SetLeft(int left)
{
    if (left != Left())
        move(left, Top());
}

void TForm::SetTop(int top)
{
    if (top != Top())
        move(Left(), top);
}

QMargins TForm::frameMargins() const
{
    QWindow *window = windowHandle();
    if (!window || !isVisible())
        return {};
    // The window manager reports its frame some time after it decorates the
    // window; until then the frame would read as zero, so wait for it.
    const QDeadlineTimer deadline(1000);
    while (window->frameMargins().isNull() && !deadline.hasExpired()
           && QGuiApplication::platformName() == QLatin1String("xcb"))
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 20);
    return window->frameMargins();
}

int TForm::Height() const
{
    const QMargins frame = frameMargins();
    return height() + frame.top() + frame.bottom();
}

void TForm::SetHeight(int outerHeight)
{
    const QMargins frame = frameMargins();
    const int clientHeight = std::max(0, outerHeight - frame.top() - frame.bottom());
    // The window is of fixed size, so its height limits move with it.
    setFixedHeight(clientHeight);
}

bool TForm::CloseQuery()
{
    bool canClose = true;
    if (OnCloseQuery && !Dispatch([&] { OnCloseQuery(this, canClose); }))
        canClose = false;
    return canClose;
}

bool TForm::event(QEvent *event)
{
    // The program has one window: it becomes the active form once, when the
    // keyboard focus first enters it. Switching programs, restoring from the
    // taskbar or closing a message box later does not count again.
    if (event->type() == QEvent::WindowActivate && !m_activatedOnce) {
        m_activatedOnce = true;
        const bool result = QWidget::event(event);
        if (!focusWidget())
            focusNextChild();
        if (OnActivate)
            Dispatch([this] { OnActivate(this); });
        return result;
    }
    return QWidget::event(event);
}

void TForm::closeEvent(QCloseEvent *event)
{
    event->setAccepted(CloseQuery());
}
