#pragma once
// What a screen reader learns of a window: its name, role and states, read
// from outside the program as Narrator reads them, through UI Automation,
// or through the older accessibility interface (MSAA, oleacc) where the
// system has no working UI Automation (Wine).
#include <windows.h>

#include <optional>
#include <string>

namespace win32test {

struct AccessibleView
{
    std::wstring name;
    // "button", "group", "window" or the interface's own number.
    std::wstring role;
    bool enabled = false;
    bool focusable = false;
    bool focused = false;
};

class ScreenReaderView
{
public:
    ScreenReaderView();
    ~ScreenReaderView();
    ScreenReaderView(const ScreenReaderView &) = delete;
    ScreenReaderView &operator=(const ScreenReaderView &) = delete;

    // Which interface answers: "UI Automation" or "MSAA".
    const char *interfaceName() const;
    // What it says of the window's client area; nothing when it says nothing.
    std::optional<AccessibleView> read(HWND hwnd) const;

private:
    std::optional<AccessibleView> readThroughAutomation(HWND hwnd) const;
    std::optional<AccessibleView> readThroughMsaa(HWND hwnd) const;

    void *m_automation = nullptr; // the UI Automation object, when there is one
    bool m_comInitialised = false;
};

} // namespace win32test
