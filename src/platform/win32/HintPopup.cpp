#include "HintPopup.h"
#include "NativeWindows.h"
#include "platform/HintWindow.h"

#include <algorithm>

namespace {

constexpr wchar_t HintClass[] = L"TarnvelHint";
constexpr UINT_PTR ExpiryTimer = 1;
// Space between the text and the border, in pixels at 96 dpi.
constexpr int TextMargin = 2;

struct Hint
{
    HWND hwnd = nullptr;
    bool unavailable = false; // the system refused the window: no hints
    HFONT font = nullptr;
    UINT fontDpi = 0;
    std::wstring text;
};

Hint &hint()
{
    static Hint instance;
    return instance;
}

// The system's tooltip font (the status font) at the given density.
HFONT hintFont(UINT dpi)
{
    Hint &h = hint();
    if (h.font && h.fontDpi == dpi)
        return h.font;
    if (h.font) {
        DeleteObject(h.font);
        win32::noteDestroyed(win32::GuiObject::Font);
    }
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    h.font = CreateFontIndirectW(&metrics.lfStatusFont);
    if (h.font)
        win32::noteCreated(win32::GuiObject::Font);
    h.fontDpi = dpi;
    return h.font;
}

LRESULT CALLBACK hintWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_NCHITTEST:
        return HTTRANSPARENT; // the mouse goes to what lies beneath
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_TIMER:
        if (wParam == ExpiryTimer)
            win32::hideHint();
        return 0;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        const HDC dc = BeginPaint(hwnd, &ps);
        RECT client{};
        GetClientRect(hwnd, &client);
        FillRect(dc, &client, GetSysColorBrush(COLOR_INFOBK));
        const HGDIOBJ previous = SelectObject(dc, hint().font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, GetSysColor(COLOR_INFOTEXT));
        DrawTextW(dc, hint().text.c_str(), static_cast<int>(hint().text.size()), &client,
                  DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        SelectObject(dc, previous);
        EndPaint(hwnd, &ps);
        return 0;
    }
    default:
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
}

HWND hintWindow()
{
    // Made at the first hint, from a timer: a refusal means no hints, never
    // an error in the middle of the user's mouse movement.
    Hint &h = hint();
    if (h.hwnd || h.unavailable)
        return h.hwnd;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = hintWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = HintClass;
    if (win32::registerWindowClass(windowClass))
        h.hwnd = win32::createNativeWindow(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE,
                                           HintClass, L"", WS_POPUP | WS_BORDER, 0, 0, 0, 0,
                                           nullptr, nullptr);
    if (h.hwnd)
        win32::noteCreated(win32::GuiObject::Window);
    h.unavailable = !h.hwnd;
    return h.hwnd;
}

// From screen pixels to pixels at 96 dpi and back, so the shared placement
// rules (the pointer's height, the gap above it) hold at any density.
int toLayout(int pixels, UINT dpi)
{
    return MulDiv(pixels, USER_DEFAULT_SCREEN_DPI, static_cast<int>(dpi));
}
int fromLayout(int pixels, UINT dpi)
{
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

} // namespace

void win32::showHint(const std::wstring &text, POINT cursor, UINT dpi)
{
    const HWND hwnd = hintWindow();
    if (!hwnd)
        return;
    Hint &h = hint();
    h.text = text;

    // The text's size, with a margin and the border around it.
    const HDC dc = GetDC(hwnd);
    const HGDIOBJ previous = SelectObject(dc, hintFont(dpi));
    RECT textRect{};
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &textRect,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    SelectObject(dc, previous);
    ReleaseDC(hwnd, dc);
    RECT frame{0, 0, textRect.right + 2 * fromLayout(TextMargin, dpi),
               textRect.bottom + 2 * fromLayout(TextMargin, dpi)};
    AdjustWindowRectExForDpi(&frame, WS_POPUP | WS_BORDER, FALSE,
                             WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, dpi);
    const SIZE size{frame.right - frame.left, frame.bottom - frame.top};

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTONEAREST), &monitor);
    const RECT &screen = monitor.rcMonitor;
    const TPoint at = HintWindow::Placement({toLayout(screen.left, dpi), toLayout(screen.top, dpi),
                                             toLayout(screen.right - screen.left, dpi),
                                             toLayout(screen.bottom - screen.top, dpi)},
                                            {toLayout(cursor.x, dpi), toLayout(cursor.y, dpi)},
                                            {toLayout(size.cx, dpi), toLayout(size.cy, dpi)});
    // Back in screen pixels, and within the screen whatever the rounding.
    const int x = std::max<int>(screen.left,
                                std::min<int>(fromLayout(at.x, dpi), screen.right - size.cx));
    const int y = std::max<int>(screen.top,
                                std::min<int>(fromLayout(at.y, dpi), screen.bottom - size.cy));

    SetWindowPos(hwnd, HWND_TOPMOST, x, y, size.cx, size.cy,
                 SWP_NOACTIVATE | SWP_SHOWWINDOW | SWP_NOOWNERZORDER);
    InvalidateRect(hwnd, nullptr, TRUE);
    SetTimer(hwnd, ExpiryTimer, HintWindow::DisplayTimeMs, nullptr);
}

void win32::hideHint()
{
    const HWND hwnd = hint().hwnd;
    if (!hwnd || !IsWindowVisible(hwnd))
        return;
    KillTimer(hwnd, ExpiryTimer);
    ShowWindow(hwnd, SW_HIDE);
}

bool win32::hintVisible()
{
    return hint().hwnd && IsWindowVisible(hint().hwnd);
}
