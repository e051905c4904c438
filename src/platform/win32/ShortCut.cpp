/*
 * Reads a key combination from text and compares it with a pressed key. parse takes off one
 * modifier at each "+" and treats what remains as the key; text it cannot read gives a ShortCut
 * with virtualKey 0, which matches always refuses.
 */
#include "ShortCut.h"

namespace {

bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale.
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

// The virtual key of a letter, a digit or Space; 0 for anything else. The
// letters' and digits' keys are their upper-case ASCII codes in every
// keyboard layout.
UINT keyOf(std::string_view name)
{
    if (sameLetters(name, "Space"))
        return VK_SPACE;
    if (name.size() != 1)
        return 0;
    const char c = name[0];
    if (c >= '0' && c <= '9')
        return static_cast<UINT>(c);
    if (c >= 'A' && c <= 'Z')
        return static_cast<UINT>(c);
    if (c >= 'a' && c <= 'z')
        return static_cast<UINT>(c - 'a' + 'A');
    return 0;
}

} // namespace

win32::ShortCut win32::ShortCut::parse(std::string_view text)
{
    ShortCut keys;
    while (!text.empty()) {
        const std::size_t plus = text.find('+');
        const std::string_view part = text.substr(0, plus);
        if (plus == std::string_view::npos) {
            // "Ctrl+Shift+R" gets here on the third pass with "R" left. An unknown key also drops
            // the modifiers already read.
            keys.virtualKey = keyOf(part);
            return keys.virtualKey ? keys : ShortCut{};
        }
        if (sameLetters(part, "Ctrl"))
            keys.control = true;
        else if (sameLetters(part, "Alt"))
            keys.alt = true;
        else if (sameLetters(part, "Shift"))
            keys.shift = true;
        else
            return {};
        text.remove_prefix(plus + 1);
    }
    // Reached with empty text, or after a closing "+" as in "Ctrl+", where no key follows.
    return {};
}

bool win32::ShortCut::matches(WPARAM key, bool controlDown, bool altDown, bool shiftDown) const
{
    // Modifiers must be equal, not merely included: "Ctrl+1" does not match Ctrl+Shift+1.
    return virtualKey != 0 && key == virtualKey && controlDown == control && altDown == alt
            && shiftDown == shift;
}
