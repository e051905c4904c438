#pragma once
// The Win32 side of a control: its window (none for a control its parent
// draws), its rectangle in layout pixels, and what screen readers are told
// of it. For the backend only.
#include "platform/Control.h"

#include <windows.h>

#include <string>
#include <string_view>

class FormWindow;

class TControlImpl
{
public:
    explicit TControlImpl(TControl &control);
    // Destroys the control's window, unless its parent's went first.
    virtual ~TControlImpl();
    TControlImpl(const TControlImpl &) = delete;
    TControlImpl &operator=(const TControlImpl &) = delete;

    TControl &control() const { return m_control; }
    // Null for a control drawn by its parent, and once the window is gone.
    HWND hwnd() const { return m_hwnd; }
    // Links a window made for this control to it, both ways, and undoes
    // that when the window goes.
    void attachWindow(HWND hwnd);
    void detachWindow();

    // Where the control goes, in layout pixels (96 dpi), and where it is,
    // in the parent's client pixels.
    void setLayoutRect(const TRect &layoutRect);
    const TRect &layoutRect() const { return m_layoutRect; }
    RECT deviceRect() const;

    // Lays the control out again for its form's current scale, after the
    // form has moved to a screen of another density.
    virtual void applyScale();

    // This control's messages; anything not handled goes to defaultProc.
    virtual LRESULT windowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual LRESULT defaultProc(UINT message, WPARAM wParam, LPARAM lParam);

    // What screen readers are told (Accessibility.cpp asks). Zero or empty
    // where the system's own answer stands.
    std::wstring accessibleName;
    std::wstring accessibleDescriptionText;
    virtual long accessibleRole() const { return 0; }
    virtual std::wstring accessibleNameText() const { return accessibleName; }
    virtual std::wstring accessibleDescription() const { return accessibleDescriptionText; }
    virtual std::wstring keyboardShortcut() const { return {}; }
    virtual long accessibleState(long systemState) const { return systemState; }
    virtual std::wstring defaultActionName() const { return {}; }
    // Runs the default action from the event loop; false where the control
    // has none of its own.
    virtual bool doDefaultAction() { return false; }

protected:
    // The form this control belongs to (the control itself for a form).
    FormWindow *form() const;

private:
    TControl &m_control;
    HWND m_hwnd = nullptr;
    TRect m_layoutRect;
    RECT m_deviceRect{}; // for a control without a window of its own
    bool m_placed = false;
};

// Messages the program posts to its own windows.
enum : UINT {
    WM_TARNVEL_CLICK = WM_APP + 1,      // run the control's click, as the mouse does
    WM_TARNVEL_FIRST_SHOWN = WM_APP + 2 // the form has been shown for the first time
};

namespace win32 {

HINSTANCE instance();

// The control whose window this is, or null for any other window.
TControlImpl *implOf(HWND hwnd);

// The window a control made inside parent goes into.
HWND parentWindowOf(const TWinControl *parent);

// The form at the root of a control's tree, or null.
FormWindow *formOf(const TControl &control);

// Registers one of the program's window classes once, with the icon of that
// name (none for an empty name); its windows are handled by their controls'
// windowProc. Raises an Exception when the system refuses.
void registerClass(const wchar_t *className, UINT style, std::string_view iconName = {});

// Makes a window for impl (CreateWindowExW with the control's procedure);
// never null: raises an Exception when the system refuses.
HWND createWindow(TControlImpl &impl, const wchar_t *className, DWORD style, DWORD exStyle,
                  HWND parent);

} // namespace win32
