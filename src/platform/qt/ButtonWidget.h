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

    // What screen readers say of the button while it is disabled; %1 stands
    // for the number of enabled buttons of the same parent.
    QString disabledDescription;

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
    // Tells assistive technologies that this button's description has
    // changed with its enabled flag, and so have those of the disabled
    // buttons beside it, which count the enabled ones.
    void announceDescriptions();

    TButton &m_button;
};
