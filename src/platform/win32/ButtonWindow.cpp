/*
 * Puts a system push button under a control by subclassing its window. Messages go from
 * buttonSubclassProc to windowProc, which picks out focus and click messages and leaves the rest
 * to the base class; defaultProc leads on to the system's own button code. A screen reader's press
 * is posted as WM_TARNVEL_CLICK and ends in click, which runs OnClick through Dispatch. The
 * accessible texts and state are worked out at each question. The TButton methods at the end are
 * the program's side of the same window.
 */
#include "ButtonWindow.h"
#include "Accessibility.h"
#include "FormWindow.h"
#include "NativeWindows.h"
#include "WideText.h"
#include "platform/Application.h"
#include "platform/Button.h"

#include <commctrl.h>
#include <oleacc.h>

namespace {

LRESULT CALLBACK buttonSubclassProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                    DWORD_PTR)
{
    TControlImpl *impl = win32::implOf(hwnd);
    // The last message a window gets, so the link between window and control is cut here. The
    // message still goes down the chain, for the system's button to clean up after itself.
    if (message == WM_NCDESTROY) {
        win32::noteDestroyed(win32::GuiObject::Window);
        RemoveWindowSubclass(hwnd, buttonSubclassProc, 0);
        if (impl)
            impl->detachWindow();
        return DefSubclassProc(hwnd, message, wParam, lParam);
    }
    // While no control is linked to the window, the system's button handles its messages alone.
    if (!impl)
        return DefSubclassProc(hwnd, message, wParam, lParam);
    return impl->windowProc(message, wParam, lParam);
}

} // namespace

ButtonWindow::ButtonWindow(TButton &button, HWND parent)
    : TControlImpl(button)
{
    // The system's own class: linked to this control once it exists.
    const HWND hwnd = win32::createWindowOrThrow(
            0, WC_BUTTONW, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, parent, nullptr);
    if (!SetWindowSubclass(hwnd, buttonSubclassProc, 0, 0)) {
        // Without the subclass, WM_NCDESTROY does not reach the code above, so the destruction has
        // to be noted by hand. The handle is not attached yet either, so it must be destroyed here
        // before the exception leaves.
        DestroyWindow(hwnd);
        win32::noteDestroyed(win32::GuiObject::Window);
        throw Exception("Unable to handle the input of a button");
    }
    attachWindow(hwnd);
    // A height of 0 means the window has no font to pass on, and the button keeps the system's.
    if (FormWindow *owner = form(); owner && owner->windowFont().Height > 0)
        SendMessageW(hwnd, WM_SETFONT, reinterpret_cast<WPARAM>(owner->font(owner->windowFont())),
                     FALSE);
}

TButton &ButtonWindow::button() const
{
    return static_cast<TButton &>(control());
}

void ButtonWindow::click()
{
    TButton &b = button();
    if (b.OnClick)
        Dispatch([&b] { b.OnClick(&b); });
}

void ButtonWindow::setFont(const TFont &font)
{
    // The description is kept, not just the font handle, so that applyScale can ask the form for
    // the font again after a change of scale.
    m_font = font;
    if (FormWindow *owner = form())
        SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(owner->font(font)), TRUE);
}

void ButtonWindow::applyScale()
{
    TControlImpl::applyScale();
    FormWindow *owner = form();
    if (!owner)
        return;
    // The button's own font wins over the window's, which serves only buttons that were never
    // given one.
    if (m_font)
        setFont(*m_font);
    else if (owner->windowFont().Height > 0)
        SendMessageW(hwnd(), WM_SETFONT, reinterpret_cast<WPARAM>(owner->font(owner->windowFont())),
                     TRUE);
}

LRESULT ButtonWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SETFOCUS:
        if (FormWindow *owner = form())
            owner->noteFocus(&button());
        // Not a return: the system's button must see the focus message too, to show that it has
        // the focus.
        break;
    case WM_TARNVEL_CLICK:
        // Tested again on arrival, because the button may have been disabled after doDefaultAction
        // posted the message.
        if (IsWindowEnabled(hwnd()))
            click();
        return 0;
    default:
        break;
    }
    return TControlImpl::windowProc(message, wParam, lParam);
}

LRESULT ButtonWindow::defaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefSubclassProc(hwnd(), message, wParam, lParam);
}

void ButtonWindow::announceTexts()
{
    const TButton &self = button();
    // Only texts computed by a handler are announced. They may depend on more than this button, so
    // its siblings and the parent window are announced along with it.
    if (!self.OnGetAccessibleName && !self.OnGetAccessibleDescription)
        return;
    if (!self.Parent())
        return;
    // The buttons of the same parent, this one included.
    for (TButton *sibling : ControlsOf<TButton>(*self.Parent()))
        win32::notifyTextsChanged(sibling->Impl().hwnd());
    win32::notifyTextsChanged(self.Parent()->Impl().hwnd());
}

long ButtonWindow::accessibleRole() const
{
    // Being non-zero, the role also makes the accessible object take the default action from this
    // class instead of the system.
    return ROLE_SYSTEM_PUSHBUTTON;
}

std::wstring ButtonWindow::accessibleNameText() const
{
    TButton &b = button();
    return b.OnGetAccessibleName ? win32::toWide(b.OnGetAccessibleName(&b))
                                 : TControlImpl::accessibleNameText();
}

std::wstring ButtonWindow::accessibleDescription() const
{
    TButton &b = button();
    return b.OnGetAccessibleDescription ? win32::toWide(b.OnGetAccessibleDescription(&b))
                                        : TControlImpl::accessibleDescription();
}

long ButtonWindow::accessibleState(long systemState) const
{
    // These three bits are worked out afresh and the others kept. A disabled button is neither
    // focusable nor focused: a system state of 0x100008 (focusable, pressed) becomes 0x9
    // (unavailable, pressed).
    long state = systemState
            & ~(STATE_SYSTEM_UNAVAILABLE | STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
    if (!IsWindowEnabled(hwnd()))
        return state | STATE_SYSTEM_UNAVAILABLE;
    state |= STATE_SYSTEM_FOCUSABLE;
    if (GetFocus() == hwnd())
        state |= STATE_SYSTEM_FOCUSED;
    return state;
}

std::wstring ButtonWindow::defaultActionName() const
{
    // A disabled button takes no press.
    return IsWindowEnabled(hwnd()) ? win32::PressAction : L"";
}

bool ButtonWindow::doDefaultAction()
{
    if (!IsWindowEnabled(hwnd()))
        return false;
    // From the event loop, like a click: the screen reader gets its answer
    // at once, whatever the click does.
    PostMessageW(hwnd(), WM_TARNVEL_CLICK, 0, 0);
    // Means that the press was posted, not that OnClick has run. The false above reaches the
    // screen reader as DISP_E_MEMBERNOTFOUND.
    return true;
}

TButton::TButton(TWinControl *parent)
    : TWinControl(parent)
{
    // SetFont and SetEnabled cast Impl() to ButtonWindow unchecked, so the object attached here
    // must stay of that class.
    AttachImpl(TControlImplPtr(new ButtonWindow(*this, win32::parentWindowOf(parent))));
}

void TButton::SetCaption(std::string_view caption)
{
    SetWindowTextW(Impl().hwnd(), win32::toWide(caption).c_str());
}

void TButton::SetFont(const TFont &font)
{
    static_cast<ButtonWindow &>(Impl()).setFont(font);
}

bool TButton::Enabled() const
{
    return IsWindowEnabled(Impl().hwnd()) != FALSE;
}

void TButton::SetEnabled(bool enabled)
{
    const HWND hwnd = Impl().hwnd();
    // Nothing changes, so the focus stays put and screen readers hear nothing.
    if (enabled == Enabled())
        return;
    // A disabled button cannot keep the focus, and no other button may take
    // it: the form holds it, and Tab goes on from this button's place.
    if (!enabled && GetFocus() == hwnd) {
        if (FormWindow *owner = win32::formOf(*this))
            owner->keepFocusPlace();
    }
    EnableWindow(hwnd, enabled);
    // Comes after EnableWindow, so that a screen reader that asks at once is told the new state.
    static_cast<ButtonWindow &>(Impl()).announceTexts();
}
