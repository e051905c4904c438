#include "FormWindow.h"
#include "WideText.h"
#include "platform/Application.h"
#include "platform/Form.h"

namespace {
FormWindow &formWindow(const TForm &form)
{
    return static_cast<FormWindow &>(form.Impl());
}
} // namespace

TForm::TForm()
    : TWinControl(nullptr)
{
    AttachImpl(TControlImplPtr(new FormWindow(*this)));
}

TForm::~TForm() = default;

void TForm::SetCaption(std::string_view caption)
{
    SetWindowTextW(Impl().hwnd(), win32::toWide(caption).c_str());
}

void TForm::SetClientSize(TSize layoutSize)
{
    formWindow(*this).setClientSize(layoutSize);
}

void TForm::SetColor(TColor color)
{
    formWindow(*this).setColor(color);
}

void TForm::SetFont(const TFont &font)
{
    formWindow(*this).setWindowFont(font);
}

void TForm::ApplyIcons(std::string_view smallPicture, std::string_view bigPicture)
{
    formWindow(*this).setIcons(smallPicture, bigPicture);
}

TFormStyle TForm::FormStyle() const
{
    return formWindow(*this).stayOnTop() ? fsStayOnTop : fsNormal;
}

void TForm::ApplyFormStyle(TFormStyle style)
{
    formWindow(*this).setStayOnTop(style == fsStayOnTop);
}

int TForm::Left() const
{
    return formWindow(*this).outerRect().left;
}

int TForm::Top() const
{
    return formWindow(*this).outerRect().top;
}

void TForm::MoveTo(int left, int top)
{
    formWindow(*this).moveOuterTo(left, top);
}

int TForm::Height() const
{
    const RECT r = formWindow(*this).outerRect();
    return r.bottom - r.top;
}

void TForm::SetHeight(int outerHeight)
{
    formWindow(*this).setOuterHeight(outerHeight);
}

int TForm::DevicePixels(int count) const
{
    // Left, Top and Height are in the screen's own pixels already.
    return count;
}

void TForm::AddShortCut(std::string_view keys, TNotifyEvent onKeys)
{
    formWindow(*this).addShortCut(win32::ShortCut::parse(keys), std::move(onKeys));
}

void TForm::Announce(std::string_view)
{
    // Nothing here: Microsoft Active Accessibility speaks only of objects,
    // so Windows screen readers hear a command's result by its objects
    // (the focused card's new name after a reset or a mark).
}

void TForm::Show()
{
    formWindow(*this).show();
}

void TForm::Close()
{
    // What the title-bar close button sends, answered at once.
    SendMessageW(Impl().hwnd(), WM_CLOSE, 0, 0);
}
