#pragma once
// The widget behind a TImage: the stretched see-through picture, the click
// on release, and the pause before the hint.
#include <QBasicTimer>
#include <QImage>
#include <QKeySequence>
#include <QPixmap>
#include <QWidget>
#include <string>

class QShortcut;
class TImage;

class ImageWidget : public QWidget
{
    Q_OBJECT
public:
    ImageWidget(TImage &image, QWidget *parent);

    void setPicture(const QImage &bitmap);

    const std::string &hint() const { return m_hint; }
    QString hintText() const { return QString::fromStdString(m_hint); }
    void setHint(std::string hint) { m_hint = std::move(hint); }

    // Runs the picture's OnClick once, as a click of the mouse does.
    void click();

    // Keys that run click() once per press while the window is active.
    QKeySequence shortCut() const;
    const std::string &shortCutText() const { return m_shortCutText; }
    void setShortCut(std::string keys);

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

    TImage &m_image;
    std::string m_hint;
    QImage m_bitmap;
    QPixmap m_stretched;
    QBasicTimer m_hintPause;
    QShortcut *m_shortCut = nullptr;
    std::string m_shortCutText;
    bool m_pressed = false;
    bool m_mouseInside = false;
};
