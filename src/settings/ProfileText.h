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

// readProfileString for content that arrives in pieces, such as a file read a
// block at a time: only the line being looked at is kept, and reading can
// stop as soon as the answer is known. Pieces may be cut anywhere, even inside
// a line ending or the byte order mark.
class ProfileStringReader
{
public:
    ProfileStringReader(std::string_view section, std::string_view key);

    // Takes the next piece of the content. False once the value is known
    // (the key was found or its section has ended): the rest is not needed.
    bool feed(std::string_view piece);

    // The value, as readProfileString gives it for all the pieces fed so far,
    // taken to be the whole content.
    std::string finish();

private:
    bool takeLine(std::string_view text);

    std::string m_section;
    std::string m_key;
    std::string m_partial; // the start of a line cut off at the end of a piece
    bool m_firstLine = true;
    bool m_inSection = false;
    bool m_done = false;
    std::string m_value;
};

// The content with `key` in `section` set to `value` (a single line of text).
// Only that key's value changes, or one line (or a section header and one
// line) is added; every other byte is kept.
std::string writeProfileString(std::string_view content, std::string_view section,
                               std::string_view key, std::string_view value);

// writeProfileString on content the caller owns, changed where it is rather
// than copied: for a large file, one buffer instead of two.
void updateProfileString(std::string &content, std::string_view section, std::string_view key,
                         std::string_view value);
