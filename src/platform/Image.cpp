#include "Image.h"
#include "Application.h"
#include "HintWindow.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QTimerEvent>

TImage::TImage(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void TImage::SetPicture(const QImage &bitmap)
{
    m_bitmap = bitmap;
    m_stretched = {};
    update();
}

void TImage::resizeEvent(QResizeEvent *)
{
    m_stretched = {};
}

void TImage::paintEvent(QPaintEvent *)
{
    if (m_bitmap.isNull())
        return;
    const qreal ratio = devicePixelRatioF();
    if (m_stretched.isNull() || m_stretched.devicePixelRatio() != ratio) {
        // Stretch first, then cut out the transparent colour, so the edge of
        // the symbol stays as crisp as the stretched pixels. The stretch is
        // to the screen's pixels, so a finer bitmap shows finer on a dense
        // screen.
        const QImage stretched =
                m_bitmap.convertToFormat(QImage::Format_RGB32)
                        .scaled(size() * ratio, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        const QRgb transparent = m_bitmap.pixel(0, m_bitmap.height() - 1);
        m_stretched = QPixmap::fromImage(stretched);
        m_stretched.setMask(
                QBitmap::fromImage(stretched.createMaskFromColor(transparent, Qt::MaskInColor)));
        m_stretched.setDevicePixelRatio(ratio);
    }
    QPainter(this).drawPixmap(0, 0, m_stretched);
}

void TImage::mousePressEvent(QMouseEvent *event)
{
    stopHint();
    m_pressed = event->button() == Qt::LeftButton;
}

void TImage::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double-click is not a click of its own.
    stopHint();
    m_pressed = false;
}

void TImage::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = m_pressed && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked)
        Click();
}

void TImage::Click()
{
    if (OnClick)
        Dispatch([this] { OnClick(this); });
}

void TImage::enterEvent(QEnterEvent *)
{
    // Qt repeats Enter when a window near the pointer closes (the hint
    // itself, for one); only a real arrival starts the pause again.
    if (m_mouseInside)
        return;
    m_mouseInside = true;
    if (!Hint.isEmpty())
        m_hintPause.start(HintPauseMs, Qt::PreciseTimer, this);
}

void TImage::leaveEvent(QEvent *)
{
    m_mouseInside = false;
    stopHint();
}

void TImage::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_hintPause.timerId())
        return;
    m_hintPause.stop();
    // Hints are for the program the user is working in.
    if (QApplication::activeWindow() && underMouse())
        THintWindow::ShowHint(Hint, QCursor::pos());
}

void TImage::stopHint()
{
    m_hintPause.stop();
    THintWindow::HideHint();
}
