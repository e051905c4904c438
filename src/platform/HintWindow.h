#pragma once
// The small window that shows a control's hint by the mouse pointer, kept
// wholly on the screen. One is shared by the whole program and belongs to
// the active window; it hides itself after a while, at any key press or
// mouse click, or when asked to.
#include <QBasicTimer>
#include <QLabel>

class THintWindow : public QLabel
{
    Q_OBJECT
public:
    static constexpr int DisplayTimeMs = 2500;
    // The default arrow cursor is about this high: a hint below the pointer
    // starts under it.
    static constexpr int CursorHeight = 20;
    // Space left between the pointer's tip and a hint shown above it.
    static constexpr int GapAbove = 4;

    // Shows text for the pointer at cursorPos, owned by the active window;
    // nothing when no window of the program is active.
    static void ShowHint(const QString &text, const QPoint &cursorPos);
    static void HideHint();

    // Where a hint of the given size goes for the pointer at cursorPos on a
    // screen with the given geometry: below the pointer where there is room,
    // above it where not, and moved sideways to stay within the screen.
    static QPoint placement(const QRect &screen, const QPoint &cursorPos, const QSize &hintSize);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    explicit THintWindow(QWidget *owner);
    QBasicTimer m_expiry;
};
