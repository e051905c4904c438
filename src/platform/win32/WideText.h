#pragma once
// The program's text is UTF-8; Windows' wide calls take UTF-16.
#include <string>
#include <string_view>

namespace win32 {

// UTF-8 to UTF-16; malformed sequences become U+FFFD.
std::wstring toWide(std::string_view utf8);

// UTF-16 to UTF-8; unpaired surrogates become U+FFFD.
std::string toUtf8(std::wstring_view utf16);

} // namespace win32
