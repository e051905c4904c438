#pragma once
// Keys written as text ("Ctrl+1", "Ctrl+Shift+R": Ctrl, Alt and Shift, then
// a letter, a digit or Space, joined by "+"), as the keys a key-down
// message brings.
#include <windows.h>

#include <string_view>

namespace win32 {

struct ShortCut
{
    UINT virtualKey = 0; // none: matches no key
    bool control = false;
    bool alt = false;
    bool shift = false;

    // The keys of text; no key for an empty or unreadable one.
    static ShortCut parse(std::string_view text);
    // Whether virtualKey pressed with exactly these modifiers is this one.
    bool matches(WPARAM key, bool controlDown, bool altDown, bool shiftDown) const;
};

} // namespace win32
