// Keys written as text, as the Windows program reads the pictures' command
// keys, and which key-down messages they answer.
#include "ShortCut.h"

#include <doctest.h>

namespace {

struct Row
{
    const char *text;
    UINT key; // 0: the text names no keys
    bool control, alt, shift;
};

const Row rows[] = {
        {"Ctrl+1", '1', true, false, false},      {"Ctrl+4", '4', true, false, false},
        {"ctrl+shift+r", 'R', true, false, true}, {"Alt+Space", VK_SPACE, false, true, false},
        {"Q", 'Q', false, false, false},          {"", 0, false, false, false},
        {"Ctrl+", 0, false, false, false},        {"Ctrl", 0, false, false, false},
        {"Ctrl+F1", 0, false, false, false},      {"Win+1", 0, false, false, false},
        {"Ctrl+Ф", 0, false, false, false},
};

} // namespace

TEST_CASE("ShortCut::parse: modifiers, then one letter, digit or Space")
{
    for (const Row &row : rows) {
        CAPTURE(row.text);
        const win32::ShortCut keys = win32::ShortCut::parse(row.text);
        CHECK(keys.virtualKey == row.key);
        if (row.key == 0)
            continue;
        CHECK(keys.control == row.control);
        CHECK(keys.alt == row.alt);
        CHECK(keys.shift == row.shift);
    }
}

TEST_CASE("ShortCut::matches: the key with exactly its modifiers")
{
    const win32::ShortCut keys = win32::ShortCut::parse("Ctrl+2");
    CHECK(keys.matches('2', true, false, false));
    CHECK_FALSE(keys.matches('2', false, false, false)); // the digit alone
    CHECK_FALSE(keys.matches('2', true, true, false));   // AltGr is Ctrl+Alt
    CHECK_FALSE(keys.matches('2', true, false, true));
    CHECK_FALSE(keys.matches('3', true, false, false));
    CHECK_FALSE(win32::ShortCut{}.matches(0, false, false, false));
}
