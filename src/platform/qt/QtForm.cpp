/*
 * Implements the form on a FormWidget: each method fetches the widget behind the form and
 * translates between the program's types and Qt's. SetClientSize sets the area without the window
 * frame, while Height and SetHeight count the frame in. The constructor attaches the widget, which
 * the other methods then rely on. Shortcut keys travel the other way, from Qt through Dispatch to
 * the handler.
 */
#include "Accessibility.h"
#include "FormWidget.h"
#include "Pictures.h"
#include "QtControl.h"
#include "QtFont.h"
#include "platform/Application.h"
#include "platform/Form.h"

#include <QGuiApplication>
#include <QIcon>
#include <QShortcut>

namespace {
FormWidget *formWidget(const TForm &form)
{
    // The cast is unchecked; it holds because the TForm constructor attaches a FormWidget and
    // nothing else.
    return qt::widgetOf<FormWidget>(form);
}
} // namespace

TForm::TForm()
    : TWinControl(nullptr)
{
    AttachImpl(qt::nativeControl(new FormWidget(*this)));
}

TForm::~TForm() = default;

void TForm::SetCaption(std::string_view caption)
{
    formWidget(*this)->setWindowTitle(QString::fromUtf8(caption.data(), qsizetype(caption.size())));
}

void TForm::SetClientSize(TSize layoutSize)
{
    formWidget(*this)->setFixedSize(layoutSize.width, layoutSize.height);
}

void TForm::SetColor(TColor color)
{
    FormWidget *widget = formWidget(*this);
    switch (color) {
    case clBtnFace:
        widget->setBackgroundRole(QPalette::Button);
        break;
    }
    widget->setAutoFillBackground(true);
}

void TForm::SetFont(const TFont &font)
{
    formWidget(*this)->setFont(qt::fontFor(font));
}

void TForm::ApplyIcons(std::string_view smallPicture, std::string_view bigPicture)
{
    // One icon with both pictures: the window manager picks the size each
    // place needs.
    QIcon icon(QPixmap::fromImage(qt::readPicture(smallPicture)));
    // Equal names mean one picture, which is then read and added only once.
    if (bigPicture != smallPicture)
        icon.addPixmap(QPixmap::fromImage(qt::readPicture(bigPicture)));
    formWidget(*this)->setWindowIcon(icon);
}

TFormStyle TForm::FormStyle() const
{
    return formWidget(*this)->stayOnTop() ? fsStayOnTop : fsNormal;
}

void TForm::ApplyFormStyle(TFormStyle style)
{
    formWidget(*this)->setStayOnTop(style == fsStayOnTop);
}

int TForm::Left() const
{
    return formWidget(*this)->framePosition().x();
}

int TForm::Top() const
{
    return formWidget(*this)->framePosition().y();
}

void TForm::MoveTo(int left, int top)
{
    formWidget(*this)->moveFrameTo(QPoint(left, top));
}

int TForm::Height() const
{
    const FormWidget *widget = formWidget(*this);
    const QMargins frame = widget->frameMargins();
    // The widget's own height leaves the frame out. A client height of 400 with margins of 30
    // above and 5 below gives 435, and SetHeight(435) leads back to 400.
    return widget->height() + frame.top() + frame.bottom();
}

void TForm::SetHeight(int outerHeight)
{
    FormWidget *widget = formWidget(*this);
    const QMargins frame = widget->frameMargins();
    // An outer height smaller than the frame gives an empty client area, not a negative size: with
    // margins of 30 and 5, 20 becomes 0, and Height then returns 35.
    const int clientHeight = std::max(0, outerHeight - frame.top() - frame.bottom());
    // The window is of fixed size, so its height limits move with it.
    widget->setFixedHeight(clientHeight);
}

int TForm::DevicePixels(int count) const
{
    // Turns a count of physical pixels into Qt's device-independent ones, rounded: 3 at a ratio of
    // 1.5 give 2. A small count can become 0, as 1 does at a ratio of 2.5.
    return qRound(count / formWidget(*this)->devicePixelRatioF());
}

void TForm::AddShortCut(std::string_view keys, TNotifyEvent onKeys)
{
    FormWidget *widget = formWidget(*this);
    auto *shortCut = new QShortcut(
            QKeySequence::fromString(QString::fromUtf8(keys.data(), qsizetype(keys.size())),
                                     QKeySequence::PortableText),
            widget);
    // The keys work whichever widget of the active window has the focus.
    shortCut->setContext(Qt::WindowShortcut);
    // Held down, the keys run the command once, not once per repeat.
    shortCut->setAutoRepeat(false);
    // The lambda keeps a bare pointer to the form. With the widget as context object, Qt drops the
    // connection when the widget is destroyed.
    QObject::connect(shortCut, &QShortcut::activated, widget,
                     [this, onKeys = std::move(onKeys)] { Dispatch([&] { onKeys(this); }); });
}

void TForm::Announce(std::string_view text)
{
    qt::announce(formWidget(*this), QString::fromUtf8(text.data(), qsizetype(text.size())));
}

void TForm::Show()
{
    formWidget(*this)->show();
}

void TForm::Close()
{
    formWidget(*this)->close();
}
