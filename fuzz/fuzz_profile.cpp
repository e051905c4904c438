// libFuzzer target for the settings-file text layer: readProfileString,
// readProfileStringFrom, updateProfileString, parseInteger and formatInteger.
//
// Input: three parts, then the file content. A part ends at a backslash
// followed by any other byte (a doubled backslash stands for one backslash),
// as FuzzedDataProvider::ConsumeRandomLengthString reads it; everything after
// the third part is the file:
//
//     section\<any byte>key\<any byte>value\<any byte>file content...
//
// The seed corpus in fuzz/corpus uses a newline after each backslash.
//
// Properties, each checked here with abort() on violation (besides crashes,
// hangs and sanitizer reports, which libFuzzer catches itself):
//
// 1. Integers: parseInteger agrees with referenceInteger below, a separate
//    plain implementation of the reading rules, both on the value part and on
//    whatever text a read finds in the random file. A parsed value formats to
//    plain decimal that reads back to the same value.
// 2. A read never returns more than kMaxProfileValueLength bytes.
// 3. Writing changes nothing but the key: when section, key and value hold no
//    line feed or carriage return, the file after a write has every line of
//    the file before (lines end at "\r\n", "\n" or a lone "\r"), byte for
//    byte, except either
//      - the key's line, whose bytes up to its first "=" and whose line ending
//        stay, with the new value in between, or
//      - one inserted "key=value" line, or a "[section]" line and a
//        "key=value" line at the end of the file, with the file's line ending
//        (the first one in the file, "\n" when it has none, "\r\n" in place
//        of a lone "\r" right before a "\n"); an unterminated last line
//        right before the insertion gains that line ending.
//    A byte order mark at the start stays.
// 4. Round trip: after writing, reading the same section and key gives the
//    value back, and writing it again changes nothing. This holds for names
//    and values the format can carry (see canRoundTrip): names are compared
//    without surrounding blanks, a section name holds no "]" or line feed, a
//    key name holds no "=" or line end and does not start with ";" (a
//    comment) or "[" (it could make a header line), and a value has no line
//    feed or carriage return, no surrounding blanks, is not wrapped in a
//    matching pair of quotes and is at most kMaxProfileValueLength long.
// 5. Reading in pieces: readProfileStringFrom given the file in pieces, cut
//    anywhere (one byte at a time, and in pieces of 1 to 16 bytes whose sizes
//    come from the value part), gives what readProfileString gives for the
//    whole file.
// 6. UTF-16 files (content that starts with FF FE or FE FF; every other input
//    is also tried as UTF-16, each of its bytes widened to a code unit):
//    - the text layer reads and edits the file's text: decoded here by
//      referenceUtf8FromUtf16 below, a read gives what the same read gives on
//      that text, and the file after a write decodes to that text after the
//      same write, with names and value as UTF-16 can hold them
//      (utf16Representable). Properties 3 and 4 hold for that text.
//    - nothing else changes: the byte order mark stays, an odd last byte
//      stays last, and the text decoded with every unpaired surrogate kept as
//      itself (not as U+FFFD) agrees too, so no unit outside the edit moved.
//    - round trips of the conversions: decoding agrees with the reference,
//      counts units exactly (utf16UnitsIn), and encoding gives back the units
//      of a file without unpaired surrogates; text encoded and decoded is
//      utf16Representable's.

#include "settings/IntegerText.h"
#include "settings/ProfileEncoding.h"
#include "settings/ProfileText.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

[[noreturn]] void violated(const char *what, int line)
{
    std::fprintf(stderr, "fuzz_profile.cpp:%d: property violated: %s\n", line, what);
    std::abort();
}

#define CHECK(condition)                                                                           \
    do {                                                                                           \
        if (!(condition))                                                                          \
            violated(#condition, __LINE__);                                                        \
    } while (0)

constexpr std::string_view kBom = "\xEF\xBB\xBF";

// --- Reference integer reading, written from the rules, not from the product ---
//
// Leading spaces (only ' ') are skipped. Hexadecimal: "$", "x", "X", "0x" or
// "0X", then one or more hex digits to the end, as a 32-bit pattern; more than
// 8 digits after leading zeros fail; no sign anywhere. Decimal: optional "+" or
// "-", one or more digits to the end, leading zeros allowed, int32 range.
// Everything else fails.

int referenceHexDigit(char c)
{
    static constexpr std::string_view lower = "0123456789abcdef";
    static constexpr std::string_view upper = "0123456789ABCDEF";
    if (const auto at = lower.find(c); at != std::string_view::npos)
        return static_cast<int>(at);
    if (const auto at = upper.find(c); at != std::string_view::npos)
        return static_cast<int>(at);
    return -1;
}

std::string_view withoutLeadingZeros(std::string_view digits)
{
    const auto first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view() : digits.substr(first);
}

std::optional<int32_t> referenceInteger(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);

    std::optional<std::string_view> hexDigits;
    if (text.starts_with("0x") || text.starts_with("0X"))
        hexDigits = text.substr(2);
    else if (text.starts_with("$") || text.starts_with("x") || text.starts_with("X"))
        hexDigits = text.substr(1);

    if (hexDigits) {
        if (hexDigits->empty())
            return std::nullopt;
        for (char c : *hexDigits) {
            if (referenceHexDigit(c) < 0)
                return std::nullopt;
        }
        const std::string_view significant = withoutLeadingZeros(*hexDigits);
        if (significant.size() > 8)
            return std::nullopt;
        uint32_t pattern = 0;
        for (char c : significant)
            pattern = pattern * 16 + static_cast<uint32_t>(referenceHexDigit(c));
        return static_cast<int32_t>(pattern); // modular since C++20
    }

    bool negative = false;
    if (text.starts_with("+") || text.starts_with("-")) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
    }
    // Range check by comparing digit strings, so no arithmetic can overflow.
    const std::string_view significant = withoutLeadingZeros(text);
    const std::string_view limit = negative ? "2147483648" : "2147483647";
    if (significant.size() > limit.size()
        || (significant.size() == limit.size() && significant > limit))
        return std::nullopt;
    int64_t magnitude = 0;
    for (char c : significant)
        magnitude = magnitude * 10 + (c - '0');
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

void checkIntegerReading(std::string_view text)
{
    const std::optional<int32_t> actual = parseInteger(text);
    CHECK(actual == referenceInteger(text));
    if (!actual)
        return;
    const std::string formatted = formatInteger(*actual);
    CHECK(!formatted.empty() && formatted.find_first_not_of("-0123456789") == std::string::npos);
    const std::string_view digits = std::string_view(formatted).substr(*actual < 0 ? 1 : 0);
    CHECK(digits == "0" || (!digits.empty() && digits.front() != '0'));
    CHECK(referenceInteger(formatted) == actual);
}

// --- Text helpers for the write checks ---

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// Lines with their endings ("\r\n", "\n" or a lone "\r"); the last may have none.
std::vector<std::string_view> splitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t length = text.find_first_of("\r\n");
        if (length == std::string_view::npos)
            length = text.size();
        else if (text.substr(length, 2) == "\r\n")
            length += 2;
        else
            length += 1;
        lines.push_back(text.substr(0, length));
        text.remove_prefix(length);
    }
    return lines;
}

std::string_view lineEnding(std::string_view line)
{
    if (line.ends_with("\r\n"))
        return "\r\n";
    if (line.ends_with("\n"))
        return "\n";
    if (line.ends_with("\r"))
        return "\r";
    return {};
}

// The value read through readProfileStringFrom, the content given in pieces
// of the given sizes (cycled).
std::string readInPieces(std::string_view content, std::string_view section, std::string_view key,
                         std::string_view sizes)
{
    std::size_t i = 0;
    const auto nextPiece = [&] {
        const std::size_t size = 1 + static_cast<unsigned char>(sizes[i++ % sizes.size()]) % 16;
        const std::string_view piece = content.substr(0, size);
        content.remove_prefix(piece.size());
        return piece;
    };
    return readProfileStringFrom(nextPiece, section, key);
}

// The ending new lines get: the first line ending in the content, "\n" when
// it has none.
std::string_view newLineEnding(std::string_view content)
{
    for (const std::string_view line : splitLines(content)) {
        if (!lineEnding(line).empty())
            return lineEnding(line);
    }
    return "\n";
}

std::string written(std::string_view content, std::string_view section, std::string_view key,
                    std::string_view value)
{
    std::string text(content);
    updateProfileString(text, section, key, value);
    return text;
}

bool canRoundTrip(std::string_view section, std::string_view key, std::string_view value)
{
    const bool sectionOk = section.find_first_of("]\r\n") == std::string_view::npos;
    const bool keyOk = key.find_first_of("=\r\n") == std::string_view::npos && !key.starts_with(";")
            && !key.starts_with("[");
    const bool quoted = value.size() >= 2 && (value.front() == '"' || value.front() == '\'')
            && value.back() == value.front();
    const bool valueOk = value.find_first_of("\r\n") == std::string_view::npos
            && trimmed(value) == value && !quoted && value.size() <= kMaxProfileValueLength;
    return sectionOk && keyOk && valueOk;
}

// Property 3 (see the top of the file). `section` and `key` are trimmed.
void checkOnlyTheKeyChanged(std::string_view before, std::string_view after,
                            std::string_view section, std::string_view key, std::string_view value)
{
    const std::string_view ending = newLineEnding(before);
    if (before.starts_with(kBom)) {
        CHECK(after.starts_with(kBom));
        before.remove_prefix(kBom.size());
        after.remove_prefix(kBom.size());
    }
    const std::vector<std::string_view> old = splitLines(before);
    const std::vector<std::string_view> now = splitLines(after);

    // The differing stretch: lines past the common head and tail.
    std::size_t head = 0;
    while (head < old.size() && head < now.size() && old[head] == now[head])
        ++head;
    std::size_t tail = 0;
    while (tail < old.size() - head && tail < now.size() - head
           && old[old.size() - 1 - tail] == now[now.size() - 1 - tail])
        ++tail;
    const std::vector<std::string_view> oldMiddle(old.begin() + head, old.end() - tail);
    const std::vector<std::string_view> newMiddle(now.begin() + head, now.end() - tail);

    if (now.size() == old.size()) {
        // An existing key: at most its value changed.
        CHECK(oldMiddle.size() <= 1);
        if (oldMiddle.size() == 1) {
            const std::string_view line = oldMiddle.front();
            const auto equals = line.find('=');
            CHECK(equals != std::string_view::npos);
            std::string expected(line.substr(0, equals + 1));
            expected.append(value).append(lineEnding(line));
            CHECK(newMiddle.front() == expected);
        }
        return;
    }

    // A new key line, perhaps with a new section header before it.
    std::size_t next = 0;
    if (!oldMiddle.empty()) {
        // Only an unterminated last line may change, by gaining a line ending.
        CHECK(oldMiddle.size() == 1 && tail == 0 && lineEnding(oldMiddle.front()).empty());
        CHECK(!newMiddle.empty() && newMiddle.front().size() > oldMiddle.front().size()
              && newMiddle.front().starts_with(oldMiddle.front())
              && newMiddle.front().substr(oldMiddle.front().size()) == ending);
        next = 1;
    }
    std::string keyLine(key);
    keyLine.append("=").append(value).append(ending);
    std::string header("[");
    header.append(section).append("]").append(ending);

    const std::size_t added = newMiddle.size() - next;
    CHECK(added == 1 || added == 2);
    if (added == 2) {
        CHECK(tail == 0); // a new section goes at the end
        CHECK(newMiddle[next] == header);
    }
    const bool crBeforeLineFeed =
            ending == "\r" && tail > 0 && now[now.size() - tail].starts_with("\n");
    CHECK(newMiddle.back() == (crBeforeLineFeed ? keyLine + "\n" : keyLine));
}

// --- Reference UTF-16 decoding, written from the rules, not from the product ---

bool isSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// UTF-8 of a code point, surrogates included (as their three-byte form).
void appendReferenceUtf8(uint32_t codePoint, std::string &text)
{
    const auto byte = [&](uint32_t bits) { text.push_back(static_cast<char>(bits)); };
    if (codePoint < 0x80) {
        byte(codePoint);
    } else if (codePoint < 0x800) {
        byte(0xC0 | (codePoint >> 6));
        byte(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        byte(0xE0 | (codePoint >> 12));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    } else {
        byte(0xF0 | (codePoint >> 18));
        byte(0x80 | ((codePoint >> 12) & 0x3F));
        byte(0x80 | ((codePoint >> 6) & 0x3F));
        byte(0x80 | (codePoint & 0x3F));
    }
}

std::vector<uint32_t> utf16Units(std::string_view bytes, bool bigEndian)
{
    std::vector<uint32_t> units;
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const uint32_t first = static_cast<unsigned char>(bytes[i]);
        const uint32_t second = static_cast<unsigned char>(bytes[i + 1]);
        units.push_back(bigEndian ? (first << 8) | second : first | (second << 8));
    }
    return units;
}

// The text of UTF-16 bytes (the mark included, an odd last byte left out): a
// surrogate pair is one character, an unpaired surrogate U+FFFD, or with
// `keepUnpaired` its own three-byte form, which no decoded file holds.
std::string referenceUtf8FromUtf16(std::string_view bytes, bool bigEndian, bool keepUnpaired)
{
    const std::vector<uint32_t> units = utf16Units(bytes, bigEndian);
    std::string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const uint32_t unit = units[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        if (high && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF) {
            appendReferenceUtf8(0x10000 + ((unit - 0xD800) << 10) + (units[i + 1] - 0xDC00), text);
            ++i;
        } else if (isSurrogate(unit)) {
            appendReferenceUtf8(keepUnpaired ? unit : 0xFFFD, text);
        } else {
            appendReferenceUtf8(unit, text);
        }
    }
    return text;
}

bool hasUnpairedSurrogate(std::string_view bytes, bool bigEndian)
{
    return referenceUtf8FromUtf16(bytes, bigEndian, true)
            != referenceUtf8FromUtf16(bytes, bigEndian, false);
}

// Content of any kind as a UTF-16 file: the mark, then each byte as a unit.
std::string widenedToUtf16(std::string_view content, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : content) {
        const char byte = c;
        bytes += bigEndian ? std::string{'\0', byte} : std::string{byte, '\0'};
    }
    return bytes;
}

// Property 6 (see the top of the file) for content that starts with a
// UTF-16 byte order mark.
void checkUtf16File(std::string_view content, const std::string &section, const std::string &key,
                    const std::string &value)
{
    const bool bigEndian = content.starts_with("\xFE\xFF");
    const Utf16ByteOrder order =
            bigEndian ? Utf16ByteOrder::BigEndian : Utf16ByteOrder::LittleEndian;
    const std::string text = referenceUtf8FromUtf16(content, bigEndian, false);

    // The conversions.
    CHECK(utf8FromUtf16(content, order) == text);
    CHECK(utf16UnitsIn(text) == content.size() / 2);
    const std::string_view wholeUnits = content.substr(0, content.size() / 2 * 2);
    if (!hasUnpairedSurrogate(content, bigEndian))
        CHECK(utf16FromUtf8(text, order) == wholeUnits);
    CHECK(utf8FromUtf16(utf16FromUtf8(value, order), order) == utf16Representable(value));

    // Reading.
    const std::string fileSection = utf16Representable(section);
    const std::string fileKey = utf16Representable(key);
    const std::string fileValue = utf16Representable(value);
    const std::string read = readProfileString(content, section, key);
    CHECK(read == readProfileString(text, fileSection, fileKey));
    CHECK(readInPieces(content, section, key, std::string_view("\0", 1)) == read);
    if (!value.empty())
        CHECK(readInPieces(content, section, key, value) == read);

    // Writing.
    const std::string after = written(content, section, key, value);
    CHECK(after.substr(0, 2) == content.substr(0, 2));
    CHECK(after.size() % 2 == content.size() % 2);
    if (content.size() % 2 == 1)
        CHECK(after.back() == content.back());
    const std::string textAfter = referenceUtf8FromUtf16(after, bigEndian, false);
    CHECK(textAfter == written(text, fileSection, fileKey, fileValue));
    // Kept as themselves, unpaired surrogates show any unit moved or lost. A
    // name holding U+FFFD could match one in the text only as U+FFFD.
    if ((fileSection + fileKey).find("\xEF\xBF\xBD") == std::string::npos)
        CHECK(referenceUtf8FromUtf16(after, bigEndian, true)
              == written(referenceUtf8FromUtf16(content, bigEndian, true), fileSection, fileKey,
                         fileValue));

    if ((fileSection + fileKey + fileValue).find_first_of("\r\n") == std::string::npos)
        checkOnlyTheKeyChanged(text, textAfter, trimmed(fileSection), trimmed(fileKey), fileValue);
    if (canRoundTrip(trimmed(fileSection), trimmed(fileKey), fileValue)) {
        CHECK(readProfileString(after, section, key) == fileValue);
        CHECK(written(after, section, key, value) == after);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string section = input.ConsumeRandomLengthString(256);
    const std::string key = input.ConsumeRandomLengthString(256);
    const std::string value = input.ConsumeRandomLengthString(4096);
    const std::string content = input.ConsumeRemainingBytesAsString();

    checkIntegerReading(value);

    const std::string read = readProfileString(content, section, key);
    CHECK(read.size() <= kMaxProfileValueLength);
    checkIntegerReading(read);
    CHECK(readInPieces(content, section, key, std::string_view("\0", 1)) == read);
    if (!value.empty())
        CHECK(readInPieces(content, section, key, value) == read);

    if (content.starts_with("\xFF\xFE") || content.starts_with("\xFE\xFF")) {
        checkUtf16File(content, section, key, value);
        return 0;
    }

    const std::string after = written(content, section, key, value);
    const bool singleLines = (section + key + value).find_first_of("\r\n") == std::string::npos;
    if (singleLines)
        checkOnlyTheKeyChanged(content, after, trimmed(section), trimmed(key), value);

    if (canRoundTrip(trimmed(section), trimmed(key), value)) {
        CHECK(readProfileString(after, section, key) == value);
        CHECK(written(after, section, key, value) == after);
    }

    checkUtf16File(widenedToUtf16(content, !content.empty() && content.front() % 2 != 0), section,
                   key, value);
    return 0;
}
