#pragma once
// A picture stretched to the control's size and drawn see-through: the
// colour of the bitmap's bottom-left pixel is not painted. Mouse only: it
// never takes the focus, runs OnClick when the left button is pressed and
// released over it, and shows its Hint when the mouse rests on it.
#include "Classes.h"

#include <QBasicTimer>
#include <QPixmap>
#include <QWidget>

class TImage : public QWidget
{
    Q_OBJECT
public:
    static constexpr int HintPauseMs = 500;

    explicit TImage(QWidget *parent = nullptr);

    void SetPicture(const QImage &bitmap);
    QString Hint;
    TNotifyEvent OnClick;

    // Runs OnClick once, as a click of the mouse does.
    void Click();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void stopHint();

    QImage m_bitmap;
    QPixmap m_stretched;
    QBasicTimer m_hintPause;
    bool m_pressed = false;
    bool m_mouseInside = false;
};
