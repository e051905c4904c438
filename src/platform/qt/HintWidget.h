#pragma once
// The small window that shows a control's hint by the mouse pointer, kept
// wholly on the screen. One is shared by the whole program and belongs to
// the active window; it hides itself after a while, at any key press or
// mouse click, or when asked to.
#include <QBasicTimer>
#include <QLabel>

class HintWidget : public QLabel
{
    Q_OBJECT
public:
    // Shows text for the pointer at cursorPos, owned by the active window;
    // nothing when no window of the program is active.
    static void showHint(const QString &text, const QPoint &cursorPos);
    static void hideHint();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    explicit HintWidget(QWidget *owner);
    QBasicTimer m_expiry;
};
