#pragma once
// The small window that shows a control's hint just below the mouse
// pointer. One is shared by the whole program; it hides itself after a
// while, at any key press or mouse click, or when asked to.
#include <QBasicTimer>
#include <QLabel>

class THintWindow : public QLabel
{
    Q_OBJECT
public:
    static constexpr int DisplayTimeMs = 2500;

    static void ShowHint(const QString &text, const QPoint &cursorPos);
    static void HideHint();
    // The hint window if one has been created; tests look at it.
    static THintWindow *Instance();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    THintWindow();
    QBasicTimer m_expiry;
};
