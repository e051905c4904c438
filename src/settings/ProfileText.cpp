#include "ProfileText.h"
#include "ProfileEncoding.h"

// The INI text rules this file implements:
//
// - A line ends at "\r\n", at "\n" or at a lone "\r", freely mixed; the last
//   line may lack an ending. A UTF-8 byte order mark at the start of the
//   content is skipped.
// - A file that starts with a UTF-16 byte order mark (either byte order) is
//   read as its UTF-8 text (ProfileEncoding.h), mark included, so the same
//   rules apply to it; names and values from the caller are taken as UTF-8.
//   A write is made on that text and put back into the file in UTF-16: only
//   the bytes of the edit change, and an odd last byte stays last.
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
// New lines take the file's line ending, which is the first one in the file
// (so a file mixing them keeps to the ending of its first line); a file with
// no line ending yet gets "\n". A last line without an ending gets one first
// when a line is inserted after it. A new line ending in a lone "\r" that
// would be followed by a "\n" (an empty line of another kind) ends in "\r\n"
// instead, so that the line after it stays a line.
//
// One loop (walkLines) cuts the content into lines, for reading and writing
// alike. It takes the content from a source, a piece at a time, and keeps only
// the line it is on, so a read can go through a file in small blocks and stop
// as soon as it has its answer. Every function makes a single pass over the
// content and at most one copy of it, so multi-megabyte files with many
// sections stay cheap.

#include <algorithm>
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

// One line of the content. Offsets count from the start of the content.
struct Line
{
    std::string_view text;   // without the line ending (nor, on the first line, the BOM)
    std::string_view ending; // "\r\n", "\n", "\r", or "" on an unterminated last line
    std::size_t begin = 0;   // offset of the text
    std::size_t end = 0;     // offset past the line ending
};

enum class Walk { Continue, Stop };

// Finds the line breaks ("\r" or "\n") of one piece. Each kind is searched
// with memchr and its next position remembered, so a file that has only one
// kind is scanned once for the other.
class LineBreakFinder
{
public:
    explicit LineBreakFinder(std::string_view piece)
        : m_piece(piece)
        , m_nextLf(piece.find('\n'))
        , m_nextCr(piece.find('\r'))
    { }

    // The first line break at or after `from`, npos when there is none.
    std::size_t next(std::size_t from)
    {
        if (m_nextLf < from)
            m_nextLf = m_piece.find('\n', from);
        if (m_nextCr < from)
            m_nextCr = m_piece.find('\r', from);
        return std::min(m_nextLf, m_nextCr);
    }

private:
    std::string_view m_piece;
    std::size_t m_nextLf;
    std::size_t m_nextCr;
};

// The one parsing loop: cuts what `source` gives into lines and hands them to
// `onLine` in order, until it says Walk::Stop or the content ends. A line cut
// across pieces is put together in a buffer of its own; a "\r" at the end of
// a piece waits for the next piece to tell "\r" from "\r\n".
template<typename OnLine>
void walkLines(const ProfileTextSource &source, OnLine &&onLine)
{
    std::string carried;  // the start of a line cut off at the end of a piece
    bool crAtEnd = false; // `carried` is a whole line's text, ended by a "\r" just seen
    bool firstLine = true;
    std::size_t lineBegin = 0;

    // Hands one line to onLine; false when the walk is to stop.
    const auto take = [&](std::string_view text, std::string_view ending) {
        Line line;
        line.begin = lineBegin;
        line.end = lineBegin + text.size() + ending.size();
        lineBegin = line.end;
        if (firstLine) {
            firstLine = false;
            if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
                text.remove_prefix(kByteOrderMark.size());
                line.begin += kByteOrderMark.size();
            }
        }
        line.text = text;
        line.ending = ending;
        if (text.empty() && ending.empty())
            return true; // nothing after the BOM: no line at all
        return onLine(line) == Walk::Continue;
    };

    for (std::string_view piece = source(); !piece.empty(); piece = source()) {
        std::size_t at = 0;
        if (crAtEnd) {
            crAtEnd = false;
            const bool crlf = piece.front() == '\n';
            if (!take(carried, crlf ? "\r\n" : "\r"))
                return;
            carried.clear();
            at = crlf ? 1 : 0;
        }
        LineBreakFinder lineBreaks(piece);
        while (at < piece.size()) {
            const std::size_t lineBreak = lineBreaks.next(at);
            if (lineBreak == std::string_view::npos) {
                carried.append(piece.substr(at));
                break;
            }
            std::string_view text = piece.substr(at, lineBreak - at);
            if (!carried.empty()) {
                carried.append(text);
                text = carried;
            }
            std::string_view ending = "\n";
            if (piece[lineBreak] == '\r') {
                if (lineBreak + 1 == piece.size()) {
                    if (carried.empty())
                        carried.assign(text);
                    crAtEnd = true;
                    break;
                }
                ending = piece[lineBreak + 1] == '\n' ? "\r\n" : "\r";
            }
            if (!take(text, ending))
                return;
            carried.clear();
            at = lineBreak + ending.size();
        }
    }
    if (crAtEnd)
        take(carried, "\r");
    else if (!carried.empty())
        take(carried, "");
}

// A source that gives `content` as one piece.
ProfileTextSource wholeContent(std::string_view content)
{
    return [content, given = false]() mutable {
        const bool first = !given;
        given = true;
        return first ? content : std::string_view();
    };
}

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

// Where a key is, or where it would go, and what the file's lines end in.
struct KeyLocation
{
    bool sectionFound = false;
    bool keyFound = false;
    std::size_t valueBegin = 0;      // past the "=", when keyFound
    std::size_t valueEnd = 0;        // before the line ending, when keyFound
    std::size_t insertAt = 0;        // where a new key line goes, when only the section was found
    bool insertNeedsLineEnd = false; // the line before insertAt has no line ending
    bool lastLineUnended = false;    // when the section was not found: the last line has no ending
    std::string_view lineEnding;     // the file's first line ending, "" when it has none
};

KeyLocation locateKey(std::string_view content, std::string_view section, std::string_view key)
{
    KeyLocation location;
    bool inSection = false;
    walkLines(wholeContent(content), [&](const Line &line) {
        if (location.lineEnding.empty())
            location.lineEnding = line.ending;
        location.lastLineUnended = line.ending.empty();
        std::size_t equals = 0;
        switch (searchLine(line.text, section, key, inSection, equals)) {
        case LineStep::Skip:
            break;
        case LineStep::SectionStart:
            location.sectionFound = true;
            [[fallthrough]];
        case LineStep::OtherKey:
            location.insertAt = line.end;
            location.insertNeedsLineEnd = line.ending.empty();
            break;
        case LineStep::Found:
            location.keyFound = true;
            location.valueBegin = line.begin + equals + 1;
            location.valueEnd = line.begin + line.text.size();
            return Walk::Stop;
        case LineStep::SectionEnd:
            return Walk::Stop;
        }
        return Walk::Continue;
    });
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

// What writing a key changes: `remove` bytes at `offset` give way to `insert`.
struct ProfileEdit
{
    std::size_t offset = 0;
    std::size_t remove = 0;
    std::string insert;
};

ProfileEdit planWrite(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value, std::string_view newLineEnding)
{
    section = trimBlanks(section);
    key = trimBlanks(key);
    const KeyLocation location = locateKey(content, section, key);
    const std::string_view lineEnd =
            location.lineEnding.empty() ? newLineEnding : location.lineEnding;

    ProfileEdit edit;
    if (location.keyFound) {
        edit.offset = location.valueBegin;
        edit.remove = location.valueEnd - location.valueBegin;
        edit.insert = value;
    } else if (location.sectionFound) {
        edit.offset = location.insertAt;
        if (location.insertNeedsLineEnd)
            edit.insert.append(lineEnd);
        edit.insert.append(key).append("=").append(value).append(lineEnd);
        // A lone "\r" right before a "\n" would make one "\r\n" of the two
        // and swallow the empty line that follows.
        if (lineEnd == "\r" && content.substr(edit.offset, 1) == "\n")
            edit.insert.append("\n");
    } else {
        edit.offset = content.size();
        if (location.lastLineUnended)
            edit.insert.append(lineEnd);
        edit.insert.append("[").append(section).append("]").append(lineEnd);
        edit.insert.append(key).append("=").append(value).append(lineEnd);
    }
    return edit;
}

// The write of updateProfileString on a UTF-16 file: planned on its UTF-8
// text, with names and value as the file can hold them, and spliced back in
// at the units the edit covers. The edit begins and ends beside a line ending,
// an "=" or the end of the text, so no surrogate pair is cut, and the bytes
// around it, an odd last byte included, stay as they were.
void updateUtf16ProfileString(std::string &content, Utf16ByteOrder order, std::string_view section,
                              std::string_view key, std::string_view value,
                              std::string_view newLineEnding)
{
    const std::string text = utf8FromUtf16(content, order);
    const ProfileEdit edit = planWrite(text, utf16Representable(section), utf16Representable(key),
                                       utf16Representable(value), newLineEnding);
    const std::string_view decoded = text;
    const std::size_t offset = 2 * utf16UnitsIn(decoded.substr(0, edit.offset));
    const std::size_t remove = 2 * utf16UnitsIn(decoded.substr(edit.offset, edit.remove));
    content.replace(offset, remove, utf16FromUtf8(edit.insert, order));
}

} // namespace

std::string readProfileString(std::string_view content, std::string_view section,
                              std::string_view key)
{
    return readProfileStringFrom(wholeContent(content), section, key);
}

std::string readProfileStringFrom(const ProfileTextSource &source, std::string_view section,
                                  std::string_view key)
{
    ProfileFileText text(source);
    const std::string sectionInFile = text.inFileEncoding(section);
    const std::string keyInFile = text.inFileEncoding(key);
    section = trimBlanks(sectionInFile);
    key = trimBlanks(keyInFile);
    std::string value;
    bool inSection = false;
    walkLines(text.source(), [&](const Line &line) {
        std::size_t equals = 0;
        switch (searchLine(line.text, section, key, inSection, equals)) {
        case LineStep::Found:
            value = readValue(line.text.substr(equals + 1));
            return Walk::Stop;
        case LineStep::SectionEnd:
            return Walk::Stop;
        default:
            return Walk::Continue;
        }
    });
    return value;
}

void updateProfileString(std::string &content, std::string_view section, std::string_view key,
                         std::string_view value, std::string_view newLineEnding)
{
    if (const std::optional<Utf16ByteOrder> order = utf16ByteOrderOf(content)) {
        updateUtf16ProfileString(content, *order, section, key, value, newLineEnding);
        return;
    }
    const ProfileEdit edit = planWrite(content, section, key, value, newLineEnding);
    content.replace(edit.offset, edit.remove, edit.insert);
}
