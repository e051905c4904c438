#include "MouseRules.h"
#include "FormWindow.h"
#include "KeyboardRules.h"
#include "platform/Application.h"
#include "platform/Button.h"

#include <windowsx.h>

namespace {

// The button the right mouse button went down on, until it comes up.
HWND rightPressedOn = nullptr;

// The button under a point of the screen, within the form's client area
// (a collapsed form hides buttons that are still where they were), or
// null.
TButton *buttonAt(const FormWindow &form, POINT point)
{
    RECT client{};
    GetClientRect(form.hwnd(), &client);
    MapWindowPoints(form.hwnd(), nullptr, reinterpret_cast<POINT *>(&client), 2);
    if (!PtInRect(&client, point))
        return nullptr;
    for (TButton *button : win32::buttonsInTabOrder(form.form())) {
        RECT bounds{};
        const HWND hwnd = button->Impl().hwnd();
        if (IsWindowVisible(hwnd) && GetWindowRect(hwnd, &bounds) && PtInRect(&bounds, point))
            return button;
    }
    return nullptr;
}

} // namespace

void win32::applyMouseRules(const MSG &message)
{
    if (message.message != WM_RBUTTONDOWN && message.message != WM_RBUTTONDBLCLK
        && message.message != WM_RBUTTONUP)
        return;
    const auto *form = dynamic_cast<FormWindow *>(implOf(GetAncestor(message.hwnd, GA_ROOT)));
    if (!form)
        return;
    POINT point{GET_X_LPARAM(message.lParam), GET_Y_LPARAM(message.lParam)};
    ClientToScreen(message.hwnd, &point);
    TButton *button = buttonAt(*form, point);
    const HWND under = button ? button->Impl().hwnd() : nullptr;
    if (message.message != WM_RBUTTONUP) {
        rightPressedOn = under;
        return;
    }
    const bool clicked = under && under == rightPressedOn;
    rightPressedOn = nullptr;
    if (clicked && button->OnRightClick)
        Dispatch([button] { button->OnRightClick(button); });
}
