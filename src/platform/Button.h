#pragma once
// A push button with the keyboard conventions of the card grid: Space, or
// Enter without Shift/Ctrl/Alt, presses it; the arrow keys move the focus
// among the enabled buttons of the same parent, wrapping around; and a
// focused button that gets disabled keeps its place in the focus chain.
#include "Classes.h"

#include <QPushButton>

class TButton : public QPushButton
{
    Q_OBJECT
public:
    explicit TButton(QWidget *parent = nullptr);

    TNotifyEvent OnClick;

    // What assistive technologies say about the button while it is disabled;
    // %1 stands for the number of enabled buttons of the same parent.
    QString DisabledDescription;

    // Arrow keys: the next (Right, Down) or previous (Left, Up) enabled
    // button of the same parent, wrapping around; nothing with Alt held.
    // Returns false for any other key.
    bool MoveFocusInRow(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void initStyleOption(QStyleOptionButton *option) const override;

private:
    TButton *siblingInFocusChain(bool forward) const;
};
