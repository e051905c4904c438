#include "Button.h"
#include "Accessibility.h"
#include "Application.h"

#include <QKeyEvent>
#include <QStyleOptionButton>

TButton::TButton(QWidget *parent)
    : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] {
        if (OnClick)
            Dispatch([this] { OnClick(this); });
    });
}

void TButton::keyPressEvent(QKeyEvent *event)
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
        if (MoveFocusInRow(event))
            return;
        break;
    }
    QPushButton::keyPressEvent(event);
}

void TButton::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::EnabledChange)
        NotifyEnabledChanged(this);
    QPushButton::changeEvent(event);
}

bool TButton::MoveFocusInRow(QKeyEvent *event)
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
        if (TButton *target = siblingInFocusChain(forward))
            target->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    }
    return true;
}

TButton *TButton::siblingInFocusChain(bool forward) const
{
    // The focus chain is circular over the whole window, so walking it from
    // here visits every button of this row and wraps on its own.
    for (QWidget *w = forward ? nextInFocusChain() : previousInFocusChain(); w && w != this;
         w = forward ? w->nextInFocusChain() : w->previousInFocusChain()) {
        auto *button = qobject_cast<TButton *>(w);
        if (button && button->parentWidget() == parentWidget() && button->isEnabled()
            && (button->focusPolicy() & Qt::TabFocus))
            return button;
    }
    return nullptr;
}

bool TButton::focusNextPrevChild(bool next)
{
    // Qt moves the focus on to the next button when the focused one is
    // disabled. A played card must not hand its focus to another card:
    // it keeps it, takes no keys while disabled, and Tab goes on from here.
    if (!isEnabled())
        return true;
    return QPushButton::focusNextPrevChild(next);
}

void TButton::initStyleOption(QStyleOptionButton *option) const
{
    QPushButton::initStyleOption(option);
    if (!isEnabled())
        option->state &= ~QStyle::State_HasFocus;
}
