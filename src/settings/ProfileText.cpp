#include "ProfileText.h"

// The INI text rules this file implements:
//
// - Lines end in "\n" or "\r\n", freely mixed; the last line may lack one.
//   A UTF-8 byte order mark at the start of the content is skipped.
// - Blanks are spaces and tabs. Blanks around section names, key names and
//   values are not part of them.
// - A section header is a line whose first non-blank character is "[" and
//   that has a "]" after it; the name lies between the two, and anything after
//   the "]" is ignored.
// - Inside a section, a line is a key when its first non-blank character is
//   not ";" and it holds an "="; the name is what comes before the first "=",
//   the value what follows it ("name=" has the empty value). Every other line
//   (comments, blank lines, text without "=", anything before the first
//   header) is kept but never matches.
// - Section and key names match without regard to ASCII letter case. The
//   first matching section is the only one looked at, and its first matching
//   key wins.
// - A value wrapped in a matching pair of single or double quotes is read
//   without them, then cut to kMaxProfileValueLength characters.
//
// Writing an existing key replaces what follows its "=" up to the line ending,
// keeping the name as the file spells it and the line ending it has. A new key
// goes as "key=value" right after the last key line of the section (or after
// its header when it has no keys); a new section goes at the end of the file.
// New lines use the file's line ending ("\n" for a file that has none), and a
// missing final line ending before an insertion point is added first.
//
// Every function makes a single pass over the content and at most one copy of
// it, so multi-megabyte files with many sections stay cheap. A read needs
// only one line at a time (ProfileStringReader), so a file can be read
// through a small buffer and never be held whole.

#include <optional>

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimBlanks(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char asciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (asciiLower(a[i]) != asciiLower(b[i]))
            return false;
    }
    return true;
}

// One line as offsets into the content.
struct Line
{
    std::size_t begin = 0;   // first byte of the text
    std::size_t textEnd = 0; // end of the text, before "\r\n" or "\n"
    std::size_t end = 0;     // past the line ending; == textEnd on an unterminated last line
};

// Walks the content line by line without copying it.
class LineReader
{
public:
    explicit LineReader(std::string_view content)
        : m_content(content)
    {
        if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            m_pos = kByteOrderMark.size();
    }

    bool next(Line &line)
    {
        if (m_pos >= m_content.size())
            return false;
        line.begin = m_pos;
        const std::size_t newline = m_content.find('\n', m_pos);
        if (newline == std::string_view::npos) {
            line.textEnd = line.end = m_content.size();
        } else {
            line.end = newline + 1;
            line.textEnd =
                    (newline > m_pos && m_content[newline - 1] == '\r') ? newline - 1 : newline;
        }
        m_pos = line.end;
        return true;
    }

private:
    std::string_view m_content;
    std::size_t m_pos = 0;
};

// The trimmed name of a section header line, or nothing for any other line.
std::optional<std::string_view> sectionHeaderName(std::string_view text)
{
    text = trimBlanks(text);
    if (text.empty() || text.front() != '[')
        return std::nullopt;
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos)
        return std::nullopt;
    return trimBlanks(text.substr(1, close - 1));
}

// Offset of the "=" within a key line's text, or nothing for any other line.
std::optional<std::size_t> keyEqualsSign(std::string_view text)
{
    const std::string_view trimmed = trimBlanks(text);
    if (trimmed.empty() || trimmed.front() == ';')
        return std::nullopt;
    const std::size_t equals = text.find('=');
    if (equals == std::string_view::npos)
        return std::nullopt;
    return equals;
}

// One line's part in the search for a key.
enum class LineStep {
    Skip,         // outside the section, or neither a header nor a key
    SectionStart, // the header of the first matching section
    SectionEnd,   // the header after it: the search is over
    OtherKey,     // a key line of the section with another name
    Found,        // the key's line; `equals` is the offset of its "="
};

// Takes the text of the next line (without its line ending). `inSection`
// carries the search from one line to the next; it starts false.
LineStep searchLine(std::string_view text, std::string_view section, std::string_view key,
                    bool &inSection, std::size_t &equals)
{
    if (const auto name = sectionHeaderName(text)) {
        if (inSection)
            return LineStep::SectionEnd; // the first matching section has ended
        if (!equalsIgnoringCase(*name, section))
            return LineStep::Skip;
        inSection = true;
        return LineStep::SectionStart;
    }
    if (!inSection)
        return LineStep::Skip;
    const auto sign = keyEqualsSign(text);
    if (!sign)
        return LineStep::Skip;
    equals = *sign;
    return equalsIgnoringCase(trimBlanks(text.substr(0, *sign)), key) ? LineStep::Found
                                                                      : LineStep::OtherKey;
}

// Where a key is, or where it would go.
struct KeyLocation
{
    bool sectionFound = false;
    bool keyFound = false;
    Line keyLine;                    // when keyFound
    std::size_t valueBegin = 0;      // past the "=", when keyFound
    std::size_t insertAt = 0;        // where a new key line goes, when only the section was found
    bool insertNeedsLineEnd = false; // the line before insertAt has no line ending
};

KeyLocation locateKey(std::string_view content, std::string_view section, std::string_view key)
{
    KeyLocation location;
    LineReader reader(content);
    Line line;
    bool inSection = false;
    while (reader.next(line)) {
        const std::string_view text = content.substr(line.begin, line.textEnd - line.begin);
        std::size_t equals = 0;
        switch (searchLine(text, section, key, inSection, equals)) {
        case LineStep::Skip:
            break;
        case LineStep::SectionStart:
            location.sectionFound = true;
            [[fallthrough]];
        case LineStep::OtherKey:
            location.insertAt = line.end;
            location.insertNeedsLineEnd = line.end == line.textEnd;
            break;
        case LineStep::Found:
            location.keyFound = true;
            location.keyLine = line;
            location.valueBegin = line.begin + equals + 1;
            return location;
        case LineStep::SectionEnd:
            return location;
        }
    }
    return location;
}

std::string_view unquote(std::string_view value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
        && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// What a read returns for the text after a key's "=".
std::string readValue(std::string_view raw)
{
    return std::string(unquote(trimBlanks(raw)).substr(0, kMaxProfileValueLength));
}

// The line ending of the file's first line, "\n" when it has none.
std::string_view fileLineEnding(std::string_view content)
{
    const std::size_t newline = content.find('\n');
    if (newline != std::string_view::npos && newline > 0 && content[newline - 1] == '\r')
        return "\r\n";
    return "\n";
}

bool lacksFinalLineEnd(std::string_view content)
{
    if (content.substr(0, kByteOrderMark.size()) == kByteOrderMark)
        content.remove_prefix(kByteOrderMark.size());
    return !content.empty() && content.back() != '\n';
}

// What writing a key changes: `remove` bytes at `offset` give way to `insert`.
struct ProfileEdit
{
    std::size_t offset = 0;
    std::size_t remove = 0;
    std::string insert;
};

ProfileEdit planWrite(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value)
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    const KeyLocation location = locateKey(content, section, key);
    const std::string_view lineEnd = fileLineEnding(content);

    ProfileEdit edit;
    if (location.keyFound) {
        edit.offset = location.valueBegin;
        edit.remove = location.keyLine.textEnd - location.valueBegin;
        edit.insert = value;
    } else if (location.sectionFound) {
        edit.offset = location.insertAt;
        if (location.insertNeedsLineEnd)
            edit.insert.append(lineEnd);
        edit.insert.append(key).append("=").append(value).append(lineEnd);
    } else {
        edit.offset = content.size();
        if (lacksFinalLineEnd(content))
            edit.insert.append(lineEnd);
        edit.insert.append("[").append(section).append("]").append(lineEnd);
        edit.insert.append(key).append("=").append(value).append(lineEnd);
    }
    return edit;
}

} // namespace

std::string readProfileString(std::string_view content, std::string_view section,
                              std::string_view key)
{
    ProfileStringReader reader(section, key);
    reader.feed(content);
    return reader.finish();
}

ProfileStringReader::ProfileStringReader(std::string_view section, std::string_view key)
    : m_section(trimBlanks(section))
    , m_key(trimBlanks(key))
{ }

bool ProfileStringReader::feed(std::string_view piece)
{
    while (!m_done && !piece.empty()) {
        const std::size_t newline = piece.find('\n');
        if (newline == std::string_view::npos) {
            m_partial.append(piece);
            break;
        }
        std::string_view text = piece.substr(0, newline);
        piece.remove_prefix(newline + 1);
        if (!m_partial.empty()) {
            m_partial.append(text);
            text = m_partial;
        }
        // A line that ends in "\r\n" is read without the "\r".
        if (!text.empty() && text.back() == '\r')
            text.remove_suffix(1);
        m_done = !takeLine(text);
        m_partial.clear();
    }
    return !m_done;
}

std::string ProfileStringReader::finish()
{
    // An unterminated last line keeps a trailing "\r" as part of its text.
    if (!m_done && !m_partial.empty())
        takeLine(m_partial);
    m_partial.clear();
    m_done = true;
    return m_value;
}

bool ProfileStringReader::takeLine(std::string_view text)
{
    if (m_firstLine) {
        m_firstLine = false;
        if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
            text.remove_prefix(kByteOrderMark.size());
    }
    std::size_t equals = 0;
    switch (searchLine(text, m_section, m_key, m_inSection, equals)) {
    case LineStep::Found:
        m_value = readValue(text.substr(equals + 1));
        return false;
    case LineStep::SectionEnd:
        return false;
    default:
        return true;
    }
}

std::string writeProfileString(std::string_view content, std::string_view section,
                               std::string_view key, std::string_view value)
{
    std::string result(content);
    updateProfileString(result, section, key, value);
    return result;
}

void updateProfileString(std::string &content, std::string_view section, std::string_view key,
                         std::string_view value)
{
    const ProfileEdit edit = planWrite(content, section, key, value);
    content.replace(edit.offset, edit.remove, edit.insert);
}
