#pragma once
// The widget behind a TButton: a push button with the keyboard rules of the
// card grid (platform/Button.h).
#include <QPushButton>

class TButton;

class ButtonWidget : public QPushButton
{
    Q_OBJECT
public:
    ButtonWidget(TButton &button, QWidget *parent);

    TButton &button() const { return m_button; }

    // Runs the button's OnRightClick once, enabled or not.
    void rightClick();

    // Arrow keys: the next (Right, Down) or previous (Left, Up) enabled
    // button of the same parent, wrapping around; nothing with Alt held.
    // Returns false for any other key.
    bool moveFocusInRow(QKeyEvent *event);

    // The buttons that share this one's parent, itself included.
    QList<ButtonWidget *> rowButtons() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void initStyleOption(QStyleOptionButton *option) const override;

private:
    ButtonWidget *siblingInFocusChain(bool forward) const;

    TButton &m_button;
};
