/*
 * Draws a panel with the bevels on it and passes each button's click notification to the button it
 * came from. A TPanel makes its PanelWindow while being constructed and hands it over through
 * AttachImpl. From then on windowProc answers painting and button messages itself and leaves the
 * rest to TControlImpl.
 */
#include "PanelWindow.h"
#include "ButtonWindow.h"
#include "Edge.h"
#include "FormWindow.h"
#include "WideText.h"
#include "platform/Bevel.h"
#include "platform/Panel.h"

#include <oleacc.h>

#include <algorithm>

namespace {
constexpr wchar_t PanelClass[] = L"TarnvelPanel";
} // namespace

PanelWindow::PanelWindow(TPanel &panel, HWND parent)
    : TControlImpl(panel)
{
    win32::registerClass(PanelClass, 0);
    // WS_CLIPCHILDREN keeps the fill in paint off the child windows, which would otherwise be
    // painted over and flicker.
    win32::createWindow(*this, PanelClass, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, parent);
}

void PanelWindow::paint(HDC dc)
{
    RECT client{};
    GetClientRect(hwnd(), &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
    // Lines one layout pixel thick, as thick as the layout grows.
    const FormWindow *owner = form();
    // At least one pixel, so the edges cannot vanish if the scale rounds down to 0; without a form
    // the thickness is 1.
    const int thickness = std::max(1, owner ? owner->scale().pixels(1) : 1);
    // The edge goes on after the fill, which would cover it. The bevels below get the same two
    // colours swapped, which makes them look sunken instead of raised.
    win32::drawEdge(dc, client, COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW, thickness);
    // The frames have no window of their own: the panel draws them.
    for (TBevel *bevel : ControlsOf<TBevel>(static_cast<const TWinControl &>(this->control())))
        win32::drawEdge(dc, bevel->Impl().deviceRect(), COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT,
                        thickness);
}

LRESULT PanelWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        return 1; // painted whole in WM_PAINT
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd(), &ps);
        paint(dc);
        EndPaint(hwnd(), &ps);
        return 0;
    }
    case WM_COMMAND:
        // A button notifies its parent, with its own handle in lParam; implOf leads from that
        // handle back to the object. A sender that is not a ButtonWindow is ignored, but the
        // message still counts as handled.
        if (HIWORD(wParam) == BN_CLICKED) {
            if (auto *button =
                        dynamic_cast<ButtonWindow *>(win32::implOf(reinterpret_cast<HWND>(lParam))))
                button->click();
            return 0;
        }
        break;
    case WM_CTLCOLORBTN:
        // The corners round a button's face show the panel.
        return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
    default:
        break;
    }
    return TControlImpl::windowProc(message, wParam, lParam);
}

long PanelWindow::accessibleRole() const
{
    return ROLE_SYSTEM_GROUPING;
}

std::wstring PanelWindow::accessibleNameText() const
{
    // The handler, when set, goes before the stored name and is asked at every call, so the name
    // can follow what the panel shows.
    auto &panel = static_cast<TPanel &>(control());
    return panel.OnGetAccessibleName ? win32::toWide(panel.OnGetAccessibleName(&panel))
                                     : TControlImpl::accessibleNameText();
}

long PanelWindow::accessibleState(long systemState) const
{
    // It never takes the keyboard focus itself.
    return systemState & ~(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
}

TPanel::TPanel(TWinControl *parent)
    : TWinControl(parent)
{
    AttachImpl(TControlImplPtr(new PanelWindow(*this, win32::parentWindowOf(parent))));
}
