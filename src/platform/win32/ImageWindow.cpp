#include "ImageWindow.h"
#include "Accessibility.h"
#include "FormWindow.h"
#include "HintPopup.h"
#include "WideText.h"
#include "platform/Application.h"
#include "platform/HintWindow.h"
#include "platform/Image.h"

#include <oleacc.h>

namespace {

constexpr wchar_t ImageClass[] = L"TarnvelImage";
constexpr UINT_PTR HintPauseTimer = 1;

// Whether the program is the one the user works in: hints are for that one.
bool programIsActive()
{
    DWORD process = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &process);
    return process == GetCurrentProcessId();
}

std::uint32_t toDibPixel(COLORREF color)
{
    return static_cast<std::uint32_t>(GetRValue(color)) << 16
            | static_cast<std::uint32_t>(GetGValue(color)) << 8 | GetBValue(color);
}

} // namespace

ImageWindow::ImageWindow(TImage &image, HWND parent)
    : TControlImpl(image)
{
    // Double-clicks come as their own message: the second press of one is
    // not a click.
    win32::registerClass(ImageClass, CS_DBLCLKS);
    win32::createWindow(*this, ImageClass, WS_CHILD | WS_VISIBLE, 0, parent);
}

void ImageWindow::setPicture(std::string_view pictureName)
{
    m_pictureName = pictureName;
    loadPicture();
}

void ImageWindow::loadPicture()
{
    // Above 96 dpi the twice-as-fine picture, shrunk where the screen is not
    // quite that dense: at 120 dpi its edges come out smoother than those of
    // the plain one blown up by 1.8.
    const FormWindow *owner = form();
    const bool fine = owner && owner->scale().dpi > USER_DEFAULT_SCREEN_DPI;
    m_bitmap = win32::loadPicture(m_pictureName, fine);
    m_scaled.clear();
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void ImageWindow::setHint(std::string_view hint)
{
    m_hint = hint;
    m_wideHint = win32::toWide(hint);
}

void ImageWindow::applyScale()
{
    TControlImpl::applyScale();
    loadPicture();
}

const std::vector<std::uint32_t> &ImageWindow::scaledPicture(int width, int height)
{
    // Made again only when the size, the picture (and with it the density)
    // or the face's colour has changed, not at every paint.
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    if (!m_scaled.empty() && m_scaledSize.cx == width && m_scaledSize.cy == height
        && m_scaledFace == face)
        return m_scaled;
    m_scaledSize = {width, height};
    m_scaledFace = face;
    // The picture lies on its panel's face: where the bitmap has its
    // see-through colour (that of its bottom-left pixel), the face shows.
    m_scaled.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                    toDibPixel(face));
    if (m_bitmap.width > 0 && m_bitmap.height > 0) {
        const std::uint32_t seeThrough = m_bitmap.at(0, m_bitmap.height - 1);
        // Stretched by repeating pixels, so the edges stay as crisp as the
        // bitmap's: each screen pixel takes the bitmap pixel under its centre.
        for (int y = 0; y < height; ++y) {
            const int sourceY = (2 * y + 1) * m_bitmap.height / (2 * height);
            for (int x = 0; x < width; ++x) {
                const int sourceX = (2 * x + 1) * m_bitmap.width / (2 * width);
                const std::uint32_t pixel = m_bitmap.at(sourceX, sourceY);
                if (pixel != seeThrough)
                    m_scaled[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                             + static_cast<std::size_t>(x)] = pixel;
            }
        }
    }
    return m_scaled;
}

void ImageWindow::paint(HDC dc)
{
    RECT client{};
    GetClientRect(hwnd(), &client);
    const int width = client.right;
    const int height = client.bottom;
    if (width <= 0 || height <= 0)
        return;
    const std::vector<std::uint32_t> &pixels = scaledPicture(width, height);
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = width;
    format.bmiHeader.biHeight = -height; // top row first
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0, 0,
                      static_cast<UINT>(height), pixels.data(), &format, DIB_RGB_COLORS);
}

void ImageWindow::click()
{
    auto &image = static_cast<TImage &>(control());
    if (image.OnClick)
        Dispatch([&image] { image.OnClick(&image); });
}

void ImageWindow::mouseMoved()
{
    if (m_mouseInside)
        return;
    // Arrived: the hint shows after a pause, once per visit.
    m_mouseInside = true;
    TRACKMOUSEEVENT track{};
    track.cbSize = sizeof track;
    track.dwFlags = TME_LEAVE;
    track.hwndTrack = hwnd();
    TrackMouseEvent(&track);
    if (!m_hint.empty())
        SetTimer(hwnd(), HintPauseTimer, HintWindow::HintPauseMs, nullptr);
}

void ImageWindow::showHintIfStillWanted()
{
    KillTimer(hwnd(), HintPauseTimer);
    POINT cursor{};
    GetCursorPos(&cursor);
    if (!programIsActive() || WindowFromPoint(cursor) != hwnd())
        return;
    const FormWindow *owner = form();
    win32::showHint(m_wideHint, cursor, owner ? owner->scale().dpi : USER_DEFAULT_SCREEN_DPI);
}

void ImageWindow::stopHint()
{
    KillTimer(hwnd(), HintPauseTimer);
    win32::hideHint();
}

LRESULT ImageWindow::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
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
    case WM_MOUSEMOVE:
        mouseMoved();
        return 0;
    case WM_MOUSELEAVE:
        m_mouseInside = false;
        stopHint();
        return 0;
    case WM_TIMER:
        if (wParam == HintPauseTimer) {
            showHintIfStillWanted();
            return 0;
        }
        break;
    case WM_LBUTTONDOWN:
        stopHint();
        m_pressed = true;
        SetCapture(hwnd()); // the release comes here, wherever it is
        return 0;
    case WM_LBUTTONDBLCLK:
        // The second press of a double-click is not a click of its own.
        stopHint();
        m_pressed = false;
        return 0;
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
        stopHint();
        m_pressed = false;
        break;
    case WM_LBUTTONUP: {
        const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        RECT client{};
        GetClientRect(hwnd(), &client);
        const bool clicked = m_pressed && PtInRect(&client, at);
        m_pressed = false;
        if (GetCapture() == hwnd())
            ReleaseCapture();
        if (clicked)
            click();
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Taken away mid-click (a window came up): no click at release.
        if (reinterpret_cast<HWND>(lParam) != hwnd())
            m_pressed = false;
        return 0;
    case WM_TARNVEL_CLICK:
        click();
        return 0;
    default:
        break;
    }
    return TControlImpl::windowProc(message, wParam, lParam);
}

long ImageWindow::accessibleRole() const
{
    return ROLE_SYSTEM_PUSHBUTTON;
}

std::wstring ImageWindow::accessibleNameText() const
{
    return accessibleName.empty() ? m_wideHint : accessibleName;
}

std::wstring ImageWindow::keyboardShortcut() const
{
    return win32::toWide(m_shortCutText);
}

void ImageWindow::setShortCut(std::string_view keys)
{
    m_shortCutText = keys;
    m_shortCut = win32::ShortCut::parse(keys);
}

long ImageWindow::accessibleState(long systemState) const
{
    // Mouse only: it never takes the keyboard focus.
    return systemState & ~(STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
}

std::wstring ImageWindow::defaultActionName() const
{
    return win32::PressAction;
}

bool ImageWindow::doDefaultAction()
{
    PostMessageW(hwnd(), WM_TARNVEL_CLICK, 0, 0);
    return true;
}

TImage::TImage(TWinControl *parent)
    : TControl(parent)
{
    AttachImpl(TControlImplPtr(new ImageWindow(*this, win32::parentWindowOf(parent))));
}

void TImage::SetPicture(std::string_view pictureName)
{
    static_cast<ImageWindow &>(Impl()).setPicture(pictureName);
}

const std::string &TImage::Hint() const
{
    return static_cast<const ImageWindow &>(Impl()).hint();
}

void TImage::SetHint(std::string_view hint)
{
    static_cast<ImageWindow &>(Impl()).setHint(hint);
}

void TImage::Click()
{
    static_cast<ImageWindow &>(Impl()).click();
}

const std::string &TImage::ShortCut() const
{
    return static_cast<const ImageWindow &>(Impl()).shortCutText();
}

void TImage::SetShortCut(std::string_view keys)
{
    static_cast<ImageWindow &>(Impl()).setShortCut(keys);
}
