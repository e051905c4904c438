#include "ButtonWidget.h"
#include "Accessibility.h"
#include "QtControl.h"
#include "QtFont.h"
#include "platform/Application.h"
#include "platform/Button.h"

#include <QKeyEvent>
#include <QStyleOptionButton>

ButtonWidget::ButtonWidget(TButton &button, QWidget *parent)
    : QPushButton(parent)
    , m_button(button)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (m_button.OnClick)
            Dispatch([this] { m_button.OnClick(&m_button); });
    });
}

void ButtonWidget::rightClick()
{
    if (m_button.OnRightClick)
        Dispatch([this] { m_button.OnRightClick(&m_button); });
}

void ButtonWidget::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
            click();
            return;
        }
        break;
    default:
        if (moveFocusInRow(event))
            return;
        break;
    }
    QPushButton::keyPressEvent(event);
}

void ButtonWidget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        qt::notifyEnabledChanged(this);
    QPushButton::changeEvent(event);
}

bool ButtonWidget::moveFocusInRow(QKeyEvent *event)
{
    bool forward = false;
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        forward = true;
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        break;
    default:
        return false;
    }
    // With Alt held the arrows belong to the window menu, not the grid.
    if (!(event->modifiers() & Qt::AltModifier)) {
        if (ButtonWidget *target = siblingInFocusChain(forward))
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

QList<ButtonWidget *> ButtonWidget::rowButtons() const
{
    QWidget *parent = parentWidget();
    if (!parent)
        return {const_cast<ButtonWidget *>(this)};
    return parent->findChildren<ButtonWidget *>(Qt::FindDirectChildrenOnly);
}

ButtonWidget *ButtonWidget::siblingInFocusChain(bool forward) const
{
    // The focus chain is circular over the whole window, so walking it from
    // here visits every button of this row and wraps on its own.
    for (QWidget *w = forward ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        auto *button = qobject_cast<ButtonWidget *>(w);
        if (button && button->parentWidget() == parentWidget() && button->isEnabled()
            && (button->focusPolicy() & Qt::TabFocus))
            return button;
    }
    return nullptr;
}

bool ButtonWidget::focusNextPrevChild(bool next)
{
    // Qt moves the focus on to the next button when the focused one is
    // disabled. A played card must not hand its focus to another card:
    // it keeps it, takes no keys while disabled, and Tab goes on from here.
    if (!isEnabled())
        return true;
    return QPushButton::focusNextPrevChild(next);
}

void ButtonWidget::initStyleOption(QStyleOptionButton *option) const
{
    QPushButton::initStyleOption(option);
    if (!isEnabled())
        option->state &= ~QStyle::State_HasFocus;
}

TButton::TButton(TWinControl *parent)
    : TWinControl(parent)
{
    AttachImpl(qt::nativeControl(new ButtonWidget(*this, qt::parentWidgetOf(parent))));
}

void TButton::SetCaption(std::string_view caption)
{
    qt::widgetOf<ButtonWidget>(*this)->setText(
            QString::fromUtf8(caption.data(), qsizetype(caption.size())));
}

void TButton::SetFont(const TFont &font)
{
    qt::widgetOf<ButtonWidget>(*this)->setFont(qt::fontFor(font));
}

bool TButton::Enabled() const
{
    return qt::widgetOf<ButtonWidget>(*this)->isEnabled();
}

void TButton::SetEnabled(bool enabled)
{
    qt::widgetOf<ButtonWidget>(*this)->setEnabled(enabled);
}
