#pragma once
// Reading and editing one key of an INI ("private profile") file held in
// memory or arriving in pieces. Pure standard C++; see ProfileText.cpp for
// the rules of the format.
//
// Content is the file's bytes. A file with a UTF-16 byte order mark is read
// and edited in UTF-16 (ProfileEncoding.h): with it, names and values given
// and returned are UTF-8. Any other file is taken as its bytes.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

// The longest value a read returns; longer values are cut.
inline constexpr std::size_t kMaxProfileValueLength = 2047;

// Gives the content a piece at a time: each call returns the next piece, an
// empty one once the content has ended. Pieces may be cut anywhere, even
// inside a line ending or the byte order mark; a piece needs to stay valid
// only until the next call.
using ProfileTextSource = std::function<std::string_view()>;

// The value of `key` in `section`, or "" when the section or key is missing.
std::string readProfileString(std::string_view content, std::string_view section,
                              std::string_view key);

// readProfileString for content that arrives in pieces, such as a file read a
// block at a time: only the line being looked at is kept, and no further
// piece is asked for once the answer is known.
std::string readProfileStringFrom(const ProfileTextSource &source, std::string_view section,
                                  std::string_view key);

// Sets `key` in `section` to `value` (a single line of text) in content the
// caller owns, changed where it is rather than copied. Only that key's value
// changes, or one line (or a section header and one line) is added; every
// other byte is kept. Added lines end as the content's first line does, or
// in `newLineEnding` when no line of it has an ending yet.
void updateProfileString(std::string &content, std::string_view section, std::string_view key,
                         std::string_view value, std::string_view newLineEnding = "\n");
