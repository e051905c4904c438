/*
 * Links each control object to its window through a window property holding the TControlImpl
 * pointer. Window creation passes that pointer along, controlWindowProc stores it at WM_NCCREATE,
 * and later messages look it up and go to the virtual windowProc. Bounds are kept in layout pixels
 * and scaled by the form at the root of the control's tree; the result moves the control's window
 * or, for a control without one, marks areas of the parent for repainting. At WM_NCDESTROY the
 * link is undone, so the control may outlive its window.
 */
#include "Win32Control.h"
#include "Accessibility.h"
#include "FormWindow.h"
#include "NativeWindows.h"
#include "Pictures.h"
#include "WideText.h"
#include "platform/Form.h"

namespace {

// The window property through which a window knows its control: a property,
// not GWLP_USERDATA, so no other window is ever mistaken for one of ours.
constexpr wchar_t ControlProperty[] = L"Tarnvel.Control";

LRESULT CALLBACK controlWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The link must exist before the lookup below, so that WM_NCCREATE itself already reaches
    // windowProc. A message sent before it finds no property and gets the default handling.
    if (message == WM_NCCREATE) {
        const auto *create = reinterpret_cast<const CREATESTRUCTW *>(lParam);
        static_cast<TControlImpl *>(create->lpCreateParams)->attachWindow(hwnd);
    }
    TControlImpl *impl = win32::implOf(hwnd);
    if (message == WM_NCDESTROY) {
        win32::noteDestroyed(win32::GuiObject::Window);
        // Null when ~TControlImpl has already unlinked the window; the count above must drop in
        // that case too.
        if (impl)
            impl->detachWindow();
        return DefWindowProcW(hwnd, message, wParam, lParam);
    }
    if (!impl)
        return DefWindowProcW(hwnd, message, wParam, lParam);
    return impl->windowProc(message, wParam, lParam);
}

} // namespace

TControlImpl::TControlImpl(TControl &control)
    : m_control(control)
{ }

TControlImpl::~TControlImpl()
{
    if (HWND hwnd = m_hwnd) {
        // The derived parts of this object are gone: the window's last
        // messages go to the system's default handling.
        detachWindow();
        DestroyWindow(hwnd);
    }
}

void TControlImpl::attachWindow(HWND hwnd)
{
    m_hwnd = hwnd;
    SetPropW(hwnd, ControlProperty, this);
}

void TControlImpl::detachWindow()
{
    if (m_hwnd)
        RemovePropW(m_hwnd, ControlProperty);
    m_hwnd = nullptr;
}

void TControlImpl::setLayoutRect(const TRect &layoutRect)
{
    m_layoutRect = layoutRect;
    m_placed = true;
    applyScale();
}

void TControlImpl::applyScale()
{
    // A rescale before the first setLayoutRect has no rectangle to work from.
    if (!m_placed)
        return;
    const FormWindow *owner = form();
    // TRect holds sizes but RECT holds edges: unscaled, left 10 and width 50 give right 60.
    const RECT r = owner
            ? owner->scale().rect(m_layoutRect)
            : RECT{m_layoutRect.left, m_layoutRect.top, m_layoutRect.left + m_layoutRect.width,
                   m_layoutRect.top + m_layoutRect.height};
    if (m_hwnd) {
        SetWindowPos(m_hwnd, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    // Drawn by the parent: repaint where it was and where it is now.
    const HWND parent = win32::parentWindowOf(m_control.Parent());
    if (parent)
        InvalidateRect(parent, &m_deviceRect, TRUE);
    // Must stand between the two repaints: the first needs the old place, the second the new one.
    m_deviceRect = r;
    if (parent)
        InvalidateRect(parent, &m_deviceRect, TRUE);
}

RECT TControlImpl::deviceRect() const
{
    if (!m_hwnd)
        return m_deviceRect;
    RECT r{};
    GetWindowRect(m_hwnd, &r);
    // The two corners are mapped as two points, from screen to parent client coordinates. With no
    // parent they stay screen coordinates.
    MapWindowPoints(HWND_DESKTOP, GetParent(m_hwnd), reinterpret_cast<POINT *>(&r), 2);
    return r;
}

LRESULT TControlImpl::windowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_GETOBJECT) {
        LRESULT result = 0;
        if (win32::answerGetObject(*this, wParam, lParam, result))
            return result;
    }
    return defaultProc(message, wParam, lParam);
}

LRESULT TControlImpl::defaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

FormWindow *TControlImpl::form() const
{
    return win32::formOf(m_control);
}

HINSTANCE win32::instance()
{
    return GetModuleHandleW(nullptr);
}

TControlImpl *win32::implOf(HWND hwnd)
{
    return hwnd ? static_cast<TControlImpl *>(GetPropW(hwnd, ControlProperty)) : nullptr;
}

HWND win32::parentWindowOf(const TWinControl *parent)
{
    return parent ? parent->Impl().hwnd() : nullptr;
}

FormWindow *win32::formOf(const TControl &control)
{
    // Climbs to the control without a parent. The cast to FormWindow relies on TForm's constructor
    // attaching one, so a root of another type gives null.
    const TControl *root = &control;
    while (root->Parent())
        root = root->Parent();
    return dynamic_cast<const TForm *>(root) ? static_cast<FormWindow *>(&root->Impl()) : nullptr;
}

void win32::registerClass(const wchar_t *className, UINT style, std::string_view iconName)
{
    // A name that is already registered returns here, so a later call with another style or icon
    // changes nothing.
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance(), className, &existing))
        return;
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = style;
    windowClass.lpfnWndProc = controlWindowProc;
    windowClass.hInstance = instance();
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = className;
    // Loaded only for the class's one registration; it lasts as long as the
    // process, as the class does.
    windowClass.hIcon = loadIcon(iconName, GetSystemMetrics(SM_CXICON));
    try {
        registerWindowClassOrThrow(windowClass);
    } catch (...) {
        // No class took the icon over, so it is released here before the error travels on.
        destroyIcon(windowClass.hIcon);
        throw;
    }
}

HWND win32::createWindow(TControlImpl &impl, const wchar_t *className, DWORD style, DWORD exStyle,
                         HWND parent)
{
    // impl is the create parameter that controlWindowProc reads, so impl.hwnd() is set before this
    // call returns.
    return createWindowOrThrow(exStyle, className, style, parent, &impl);
}

void TControlImplDeleter::operator()(TControlImpl *impl) const
{
    delete impl;
}

TControl::~TControl() = default;

void TControl::LinkImpl()
{
    // The window knows its control through its TControlImpl already.
}

void TControl::SetName(std::string_view name)
{
    m_name = name;
}

TRect TControl::BoundsRect() const
{
    // Device pixels, while SetBounds takes layout pixels: on a scaled form the two rectangles
    // differ.
    const RECT r = m_impl->deviceRect();
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

void TControl::SetBounds(const TRect &layoutRect)
{
    m_impl->setLayoutRect(layoutRect);
}

void TControl::SetAccessibleName(std::string_view name)
{
    m_impl->accessibleName = win32::toWide(name);
}

void TControl::SetAccessibleDescription(std::string_view description)
{
    m_impl->accessibleDescriptionText = win32::toWide(description);
}
