#pragma once
// Reading and editing one key of an INI ("private profile") file held in
// memory as its whole content. Pure standard C++; see ProfileText.cpp for
// the rules of the format.
#include <cstddef>
#include <string>
#include <string_view>

// The longest value a read returns; longer values are cut.
inline constexpr std::size_t kMaxProfileValueLength = 2047;

// The value of `key` in `section`, or "" when the section or key is missing.
std::string readProfileString(std::string_view content, std::string_view section,
                              std::string_view key);

// The content with `key` in `section` set to `value` (a single line of text).
// Only that key's value changes, or one line (or a section header and one
// line) is added; every other byte is kept.
std::string writeProfileString(std::string_view content, std::string_view section,
                               std::string_view key, std::string_view value);
