#include "ImageWidget.h"
#include "ActiveProgram.h"
#include "HintWidget.h"
#include "Pictures.h"
#include "QtControl.h"
#include "platform/Application.h"
#include "platform/HintWindow.h"
#include "platform/Image.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QShortcut>
#include <QTimerEvent>

ImageWidget::ImageWidget(TImage &image, QWidget *parent)
    : QWidget(parent)
    , m_image(image)
{
    setFocusPolicy(Qt::NoFocus);
}

void ImageWidget::setPicture(const QImage &bitmap)
{
    m_bitmap = bitmap;
    m_stretched = {};
    update();
}

void ImageWidget::resizeEvent(QResizeEvent *)
{
    m_stretched = {};
}

void ImageWidget::paintEvent(QPaintEvent *)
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

void ImageWidget::mousePressEvent(QMouseEvent *event)
{
    stopHint();
    m_pressed = event->button() == Qt::LeftButton;
}

void ImageWidget::mouseDoubleClickEvent(QMouseEvent *)
{
    // The second press of a double-click is not a click of its own.
    stopHint();
    m_pressed = false;
}

void ImageWidget::mouseReleaseEvent(QMouseEvent *event)
{
    const bool clicked = m_pressed && event->button() == Qt::LeftButton
            && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (clicked)
        click();
}

void ImageWidget::click()
{
    if (m_image.OnClick)
        Dispatch([this] { m_image.OnClick(&m_image); });
}

QKeySequence ImageWidget::shortCut() const
{
    return m_shortCut ? m_shortCut->key() : QKeySequence();
}

void ImageWidget::setShortCut(std::string keys)
{
    if (!m_shortCut) {
        m_shortCut = new QShortcut(this);
        m_shortCut->setContext(Qt::WindowShortcut);
        // Held down, the keys run the command once, not once per repeat.
        m_shortCut->setAutoRepeat(false);
        connect(m_shortCut, &QShortcut::activated, this, &ImageWidget::click);
    }
    m_shortCut->setKey(
            QKeySequence::fromString(QString::fromStdString(keys), QKeySequence::PortableText));
    m_shortCutText = std::move(keys);
}

void ImageWidget::enterEvent(QEnterEvent *)
{
    // Qt repeats Enter when a window near the pointer closes (the hint
    // itself, for one); only a real arrival starts the pause again.
    if (m_mouseInside)
        return;
    m_mouseInside = true;
    if (!m_hint.empty())
        m_hintPause.start(HintWindow::HintPauseMs, Qt::PreciseTimer, this);
}

void ImageWidget::leaveEvent(QEvent *)
{
    m_mouseInside = false;
    stopHint();
}

void ImageWidget::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_hintPause.timerId())
        return;
    m_hintPause.stop();
    // Hints are for the program the user is working in, as the window
    // system has it (Qt can call the program active when it is not).
    if (QApplication::activeWindow() && underMouse() && isActiveProgram())
        HintWidget::showHint(hintText(), QCursor::pos());
}

void ImageWidget::stopHint()
{
    m_hintPause.stop();
    HintWidget::hideHint();
}

TImage::TImage(TWinControl *parent)
    : TControl(parent)
{
    AttachImpl(qt::nativeControl(new ImageWidget(*this, qt::parentWidgetOf(parent))));
}

void TImage::SetPicture(std::string_view pictureName)
{
    qt::widgetOf<ImageWidget>(*this)->setPicture(qt::readPicture(pictureName));
}

const std::string &TImage::Hint() const
{
    return qt::widgetOf<ImageWidget>(*this)->hint();
}

void TImage::SetHint(std::string_view hint)
{
    qt::widgetOf<ImageWidget>(*this)->setHint(std::string(hint));
}

void TImage::Click()
{
    qt::widgetOf<ImageWidget>(*this)->click();
}

const std::string &TImage::ShortCut() const
{
    return qt::widgetOf<ImageWidget>(*this)->shortCutText();
}

void TImage::SetShortCut(std::string_view keys)
{
    qt::widgetOf<ImageWidget>(*this)->setShortCut(std::string(keys));
}
