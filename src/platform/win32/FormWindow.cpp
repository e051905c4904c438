#include "FormWindow.h"
#include "Fonts.h"
#include "HintPopup.h"
#include "KeyboardRules.h"
#include "Pictures.h"
#include "WideText.h"
#include "platform/Application.h"
#include "platform/Button.h"

#include <utility>

namespace {

constexpr wchar_t FormClass[] = L"TarnvelForm";
// A fixed border, a title bar with the window menu, minimise and close; no
// maximise. The controls are not painted over by the form's background.
constexpr DWORD FormStyle =
        WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Workspace coordinates (those of a window's placement) start at the work
// area of the window's monitor, screen coordinates at the primary screen.
POINT workspaceOffset(HWND hwnd)
{
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST), &monitor);
    return {monitor.rcWork.left - monitor.rcMonitor.left,
            monitor.rcWork.top - monitor.rcMonitor.top};
}

// Moves and sizes a minimised window's restored frame, in screen pixels.
void setRestoredRect(HWND hwnd, RECT r)
{
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(hwnd, &placement);
    const POINT offset = workspaceOffset(hwnd);
    OffsetRect(&r, -offset.x, -offset.y);
    placement.rcNormalPosition = r;
    placement.showCmd = SW_SHOWMINNOACTIVE;
    SetWindowPlacement(hwnd, &placement);
}

} // namespace

FormWindow::FormWindow(TForm &form)
    : TControlImpl(form)
{
    win32::registerClass(FormClass, 0, Application ? Application->IconName() : std::string());
    // Made hidden, at the system's default place; the window moves it.
    win32::createWindow(*this, FormClass, FormStyle, 0, nullptr);
    if (const UINT dpi = GetDpiForWindow(hwnd()))
        m_scale.dpi = dpi;
}

FormWindow::~FormWindow()
{
    // The controls, and with them every use of these fonts, went before; the
    // window itself, if the user has not closed it, goes with the base class.
    for (const auto &entry : m_fonts)
        win32::deleteFont(entry.second);
    win32::destroyIcon(m_smallIconHandle);
    win32::destroyIcon(m_bigIconHandle);
}

TForm &FormWindow::form() const
{
    return static_cast<TForm &>(control());
}

void FormWindow::setWindowFont(const TFont &font)
{
    m_windowFont = font;
    applyScaleToControls();
}

HFONT FormWindow::font(const TFont &font)
{
    const auto key = std::make_tuple(font.Name, font.Height, font.Bold);
    const auto it = m_fonts.find(key);
    if (it != m_fonts.end())
        return it->second;
    const HFONT handle = win32::createFont(font, m_scale.dpi);
    m_fonts.emplace(key, handle);
    return handle;
}

void FormWindow::applyScaleToControls()
{
    // Controls take their new fonts from a fresh set; the old fonts go once
    // no control uses them any more.
    auto oldFonts = std::exchange(m_fonts, {});
    for (TControl *control : ControlsBelow(form()))
        control->Impl().applyScale();
    for (const auto &entry : oldFonts)
        win32::deleteFont(entry.second);
}

int FormWindow::clientHeightFor(const LayoutScale &scale) const
{
    // A window of the layout's height keeps the layout's height; one whose
    // height was changed (collapsed) keeps its proportion.
    if (m_layoutHeight)
        return scale.pixels(m_layoutClientSize.height);
    RECT client{};
    GetClientRect(hwnd(), &client);
    return MulDiv(client.bottom, static_cast<int>(scale.dpi), static_cast<int>(m_scale.dpi));
}

SIZE FormWindow::outerSizeFor(const LayoutScale &scale, int clientHeight) const
{
    RECT r{0, 0, scale.pixels(m_layoutClientSize.width), clientHeight};
    AdjustWindowRectExForDpi(&r, static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_STYLE)), FALSE,
                             static_cast<DWORD>(GetWindowLongPtrW(hwnd(), GWL_EXSTYLE)), scale.dpi);
    return {r.right - r.left, r.bottom - r.top};
}

void FormWindow::setClientSize(TSize layoutSize)
{
    m_layoutClientSize = layoutSize;
    m_layoutHeight = true;
    const SIZE outer = outerSizeFor(m_scale, m_scale.pixels(layoutSize.height));
    SetWindowPos(hwnd(), nullptr, 0, 0, outer.cx, outer.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::setColor(TColor color)
{
    switch (color) {
    case clBtnFace:
        m_colorIndex = COLOR_BTNFACE;
        break;
    }
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void FormWindow::setIcons(std::string_view smallIcon, std::string_view bigIcon)
{
    m_smallIcon = smallIcon;
    m_bigIcon = bigIcon;
    reloadIcons();
}

void FormWindow::reloadIcons()
{
    // Each drawn for its size at the window's density, not shrunk from
    // another size by the title bar or the taskbar.
    const HICON small =
            win32::loadIcon(m_smallIcon, GetSystemMetricsForDpi(SM_CXSMICON, m_scale.dpi));
    const HICON big = win32::loadIcon(m_bigIcon, GetSystemMetricsForDpi(SM_CXICON, m_scale.dpi));
    SendMessageW(hwnd(), WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small));
    SendMessageW(hwnd(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big));
    win32::destroyIcon(m_smallIconHandle);
    win32::destroyIcon(m_bigIconHandle);
    m_smallIconHandle = small;
    m_bigIconHandle = big;
}

void FormWindow::setStayOnTop(bool on)
{
    m_stayOnTop = on;
    // Only the stacking changes: the window neither moves nor is activated.
    SetWindowPos(hwnd(), on ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

RECT FormWindow::outerRect() const
{
    if (IsIconic(hwnd())) {
        WINDOWPLACEMENT placement{};
        placement.length = sizeof placement;
        GetWindowPlacement(hwnd(), &placement);
        RECT r = placement.rcNormalPosition;
        const POINT offset = workspaceOffset(hwnd());
        OffsetRect(&r, offset.x, offset.y);
        return r;
    }
    RECT r{};
    GetWindowRect(hwnd(), &r);
    return r;
}

void FormWindow::moveOuterTo(int left, int top)
{
    if (IsIconic(hwnd())) {
        RECT r = outerRect();
        OffsetRect(&r, left - r.left, top - r.top);
        setRestoredRect(hwnd(), r);
        return;
    }
    SetWindowPos(hwnd(), nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::setOuterHeight(int height)
{
    m_layoutHeight = height == outerSizeFor(m_scale, m_scale.pixels(m_layoutClientSize.height)).cy;
    RECT r = outerRect();
    if (IsIconic(hwnd())) {
        r.bottom = r.top + height;
        setRestoredRect(hwnd(), r);
        return;
    }
    SetWindowPos(hwnd(), nullptr, 0, 0, r.right - r.left, height,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void FormWindow::show()
{
    if (m_shownOnce) {
        ShowWindow(hwnd(), SW_SHOW);
        return;
    }
    m_shownOnce = true;
    // The first time as whoever started the program asked: normal, or
    // minimised to the taskbar (a shortcut's "Run: Minimised"). Read here
    // rather than left to SW_SHOWDEFAULT, which Wine does not apply.
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    GetStartupInfoW(&startup);
    ShowWindow(hwnd(),
               (startup.dwFlags & STARTF_USESHOWWINDOW) ? startup.wShowWindow : SW_SHOWNORMAL);
    PostMessageW(hwnd(), WM_TARNVEL_FIRST_SHOWN, 0, 0);
}

bool FormWindow::runCloseQuery()
{
    m_closeQueryRunning = true;
    const bool canClose = form().CloseQuery();
    m_closeQueryRunning = false;
    return canClose;
}

BOOL FormWindow::answerSessionEndQuery()
{
    // Asked again while the error box of an earlier attempt is up: the
    // position is not saved yet.
    if (m_closeQueryRunning)
        return FALSE;
    m_closeQueryRunning = true;
    const bool mayEnd = form().SessionMayEnd([this](const std::exception_ptr &error) {
        // Windows shows the reason beside the program in its list of those
        // that keep it from ending the session, while the box is up.
        ShutdownBlockReasonCreate(hwnd(), win32::toWide(ErrorMessage(error)).c_str());
        ReportError(error);
        ShutdownBlockReasonDestroy(hwnd());
    });
    m_closeQueryRunning = false;
    return mayEnd;
}

void FormWindow::focusButton(TButton &button)
{
    SetFocus(button.Impl().hwnd());
    m_focusPlace = &button;
    // Moved by the keyboard: show where the focus is.
    SendMessageW(hwnd(), WM_CHANGEUISTATE, MAKEWPARAM(UIS_CLEAR, UISF_HIDEFOCUS), 0);
}

void FormWindow::addShortCut(const win32::ShortCut &keys, TNotifyEvent onKeys)
{
    m_shortCuts.emplace_back(keys, std::move(onKeys));
}

const TNotifyEvent *FormWindow::commandForKeys(WPARAM key, bool control, bool alt, bool shift) const
{
    for (const auto &[keys, onKeys] : m_shortCuts) {
        if (keys.matches(key, control, alt, shift))
            return &onKeys;
    }
    return nullptr;
}

void FormWindow::keepFocusPlace()
{
    SetFocus(hwnd());
}

void FormWindow::activate(bool firstTime)
{
    if (firstTime) {
        if (TButton *first = win32::firstTabStop(form()))
            focusButton(*first);
        else
            SetFocus(hwnd());
        form().RunActivationOnce();
        return;
    }
    // Back to where the focus was when the window lost it: the system gives
    // a plain window the focus itself.
    const HWND previous = m_focusBeforeDeactivation;
    if (previous && IsWindow(previous) && IsChild(hwnd(), previous) && IsWindowEnabled(previous))
        SetFocus(previous);
    else
        SetFocus(hwnd());
}

void FormWindow::changeDpi(UINT dpi, const RECT &suggested)
{
    win32::hideHint();
    const LayoutScale newScale{dpi};
    const int clientHeight = clientHeightFor(newScale);
    m_scale = newScale;
    applyScaleToControls();
    reloadIcons();
    // The suggested place, with the size of this window's own layout there,
    // which need not grow in step with the density.
    const SIZE outer = outerSizeFor(m_scale, clientHeight);
    SetWindowPos(hwnd(), nullptr, suggested.left, suggested.top, outer.cx, outer.cy,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT FormWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND: {
        RECT client{};
        GetClientRect(hwnd(), &client);
        FillRect(reinterpret_cast<HDC>(wParam), &client, GetSysColorBrush(m_colorIndex));
        return 1;
    }
    case WM_ACTIVATE:
        if (LOWORD(wParam) == WA_INACTIVE) {
            win32::hideHint();
            const HWND focus = GetFocus();
            m_focusBeforeDeactivation = focus && IsChild(hwnd(), focus) ? focus : nullptr;
            return 0;
        }
        // Activated while minimised: the window is not on the screen yet.
        if (HIWORD(wParam))
            break;
        activate(!std::exchange(m_activatedOnce, true));
        return 0;
    case WM_ACTIVATEAPP:
        if (!wParam)
            win32::hideHint();
        break;
    case WM_TARNVEL_FIRST_SHOWN:
        // Where the system withholds the activation (another program is in
        // front), the window still goes to its place once it is on the
        // screen; the activation later gives the focus only.
        if (IsWindowVisible(hwnd()) && !IsIconic(hwnd()))
            form().RunActivationOnce();
        return 0;
    case WM_CLOSE:
        if (!m_closeQueryRunning && runCloseQuery())
            DestroyWindow(hwnd());
        return 0;
    case WM_QUERYENDSESSION:
        return answerSessionEndQuery();
    case WM_ENDSESSION:
        // The session ends: whatever could be saved was saved when it asked.
        if (wParam)
            ExitProcess(0);
        return 0;
    case WM_DESTROY:
        if (Application && Application->MainForm() == &form())
            PostQuitMessage(0);
        return 0;
    case WM_GETDPISCALEDSIZE: {
        const LayoutScale newScale{static_cast<UINT>(wParam)};
        *reinterpret_cast<SIZE *>(lParam) = outerSizeFor(newScale, clientHeightFor(newScale));
        return TRUE;
    }
    case WM_DPICHANGED:
        changeDpi(HIWORD(wParam), *reinterpret_cast<const RECT *>(lParam));
        return 0;
    case WM_SYSCOLORCHANGE:
        // Common controls take the new colours only when told.
        EnumChildWindows(
                hwnd(),
                [](HWND child, LPARAM) -> BOOL {
                    SendMessageW(child, WM_SYSCOLORCHANGE, 0, 0);
                    return TRUE;
                },
                0);
        RedrawWindow(hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return 0;
    default:
        break;
    }
    return TControlImpl::windowProc(message, wParam, lParam);
}
