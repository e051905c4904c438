/*
 * Converts settings text between UTF-16 and UTF-8, and gives out a file's content piece by piece.
 * ProfileFileText reads enough at the start to see a byte order mark and sets up a Utf16Decoder
 * only if there is one; next() then passes pieces on unchanged or decoded. The decoder carries a
 * half unit or half surrogate pair from one call to the next, so pieces must arrive in order, with
 * finish() last. Towards UTF-16, takeUtf8Character replaces malformed bytes before appendUnit
 * writes the units.
 */
#include "ProfileEncoding.h"

namespace {

constexpr char32_t kReplacementCharacter = 0xFFFD;

bool isHighSurrogate(char32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

void appendUtf8(char32_t codePoint, std::string &text)
{
    const auto byte = [&](char32_t bits) { text.push_back(static_cast<char>(bits)); };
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

void appendUnit(char32_t unit, Utf16ByteOrder order, std::string &bytes)
{
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    if (order == Utf16ByteOrder::LittleEndian) {
        bytes.push_back(low);
        bytes.push_back(high);
    } else {
        bytes.push_back(high);
        bytes.push_back(low);
    }
}

// The next character of UTF-8 text, taken off its front: a well-formed
// sequence (no surrogates, no overlong forms, nothing past U+10FFFF), or
// U+FFFD for one byte that does not start one.
char32_t takeUtf8Character(std::string_view &text)
{
    const auto at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = at(0);
    // Stays 0 for a byte that cannot start a character: a continuation byte, C0, C1, or F5 and
    // above.
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead < 0x80) {
        length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte's range shuts out overlong forms and surrogates: E0 80 80 would encode a
        // value below U+0800, and ED A0 80 would be U+D800.
        secondMin = lead == 0xE0 ? 0xA0 : 0x80;
        secondMax = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // In the same way F0 80 would start an overlong form, and F4 90 would pass U+10FFFF.
        secondMin = lead == 0xF0 ? 0x90 : 0x80;
        secondMax = lead == 0xF4 ? 0x8F : 0xBF;
    }
    bool wellFormed = length != 0 && text.size() >= length;
    for (std::size_t i = 1; wellFormed && i < length; ++i) {
        const unsigned char next = at(i);
        wellFormed = i == 1 ? (next >= secondMin && next <= secondMax) : (next & 0xC0) == 0x80;
    }
    if (!wellFormed) {
        // Only one byte is dropped, so reading resumes at the very next one: E2 82 41 gives U+FFFD
        // twice, then "A".
        text.remove_prefix(1);
        return kReplacementCharacter;
    }
    // Indexed by sequence length, to keep the lead byte's value bits; length 0 was turned away
    // above.
    static constexpr unsigned char leadBits[] = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t codePoint = lead & leadBits[length];
    for (std::size_t i = 1; i < length; ++i)
        codePoint = (codePoint << 6) | (at(i) & 0x3F);
    text.remove_prefix(length);
    return codePoint;
}

} // namespace

std::optional<Utf16ByteOrder> utf16ByteOrderOf(std::string_view start)
{
    if (start.starts_with("\xFF\xFE"))
        return Utf16ByteOrder::LittleEndian;
    if (start.starts_with("\xFE\xFF"))
        return Utf16ByteOrder::BigEndian;
    return std::nullopt;
}

void Utf16Decoder::decode(std::string_view bytes, std::string &text)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        // Units are put together byte by byte, so a piece may end in the middle of one.
        if (m_heldByte < 0) {
            m_heldByte = byte;
            continue;
        }
        const auto held = static_cast<char32_t>(m_heldByte);
        m_heldByte = -1;
        const char32_t unit = m_order == Utf16ByteOrder::LittleEndian ? (held | (byte << 8))
                                                                      : ((held << 8) | byte);
        if (m_highHalf != 0) {
            const char32_t high = m_highHalf;
            m_highHalf = 0;
            if (isLowSurrogate(unit)) {
                // D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                appendUtf8(0x10000 + ((high - 0xD800) << 10) + (unit - 0xDC00), text);
                continue;
            }
            // The waiting half had no partner. The current unit is still handled below, as it may
            // be a character or a new high half: D83D 0041 gives U+FFFD, then "A".
            appendUtf8(kReplacementCharacter, text);
        }
        if (isHighSurrogate(unit))
            m_highHalf = static_cast<char16_t>(unit);
        else
            appendUtf8(isLowSurrogate(unit) ? kReplacementCharacter : unit, text);
    }
}

void Utf16Decoder::finish(std::string &text)
{
    if (m_highHalf != 0)
        appendUtf8(kReplacementCharacter, text);
    m_highHalf = 0;
    m_heldByte = -1; // an odd last byte holds no character
}

std::string utf8FromUtf16(std::string_view bytes, Utf16ByteOrder order)
{
    std::string text;
    // An estimate of one and a half bytes per unit (100 bytes reserve 75), not a limit; the string
    // grows if needed.
    text.reserve(bytes.size() / 2 * 3 / 2);
    Utf16Decoder decoder(order);
    decoder.decode(bytes, text);
    decoder.finish(text);
    return text;
}

std::string utf16FromUtf8(std::string_view text, Utf16ByteOrder order)
{
    std::string bytes;
    bytes.reserve(text.size() * 2);
    while (!text.empty()) {
        const char32_t codePoint = takeUtf8Character(text);
        if (codePoint < 0x10000) {
            appendUnit(codePoint, order, bytes);
        } else {
            // The reverse of the decoder's sum: U+1F600 leaves 0xF600, whose upper bits give D83D
            // and lower ten bits DE00.
            appendUnit(0xD800 + ((codePoint - 0x10000) >> 10), order, bytes);
            appendUnit(0xDC00 + ((codePoint - 0x10000) & 0x3FF), order, bytes);
        }
    }
    return bytes;
}

std::string utf16Representable(std::string_view text)
{
    std::string representable;
    representable.reserve(text.size());
    while (!text.empty())
        appendUtf8(takeUtf8Character(text), representable);
    return representable;
}

std::size_t utf16UnitsIn(std::string_view text)
{
    std::size_t units = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // Continuation bytes count nothing: C3 A9 is one unit, and F0 9F 98 80 is two, both
        // counted at its F0.
        if ((byte & 0xC0) != 0x80)
            ++units; // the first byte of a character
        if (byte >= 0xF0)
            ++units; // a character past U+FFFF is a surrogate pair
    }
    return units;
}

ProfileFileText::ProfileFileText(const ProfileTextSource &fileBytes)
    : m_fileBytes(fileBytes)
{
    // An empty piece means the end of the file. The source is held by reference and must outlive
    // this object.
    std::string_view first = m_fileBytes();
    m_ended = first.empty();
    // One byte cannot show a mark, so short pieces are joined in m_start. m_firstPiece may then
    // point into that string, which must stay unchanged until next() has passed it on.
    if (!m_ended && first.size() < 2) {
        m_start.assign(first);
        while (m_start.size() < 2 && !m_ended) {
            const std::string_view more = m_fileBytes();
            m_ended = more.empty();
            m_start.append(more);
        }
        first = m_start;
    }
    m_firstPiece = first;
    m_order = utf16ByteOrderOf(first);
    if (m_order)
        m_decoder.emplace(*m_order);
}

std::string ProfileFileText::inFileEncoding(std::string_view text) const
{
    // Text decoded from UTF-16 holds U+FFFD in place of malformed bytes, so the caller's text
    // needs the same replacement to match it.
    return m_order ? utf16Representable(text) : std::string(text);
}

ProfileTextSource ProfileFileText::source()
{
    return [this] { return next(); };
}

std::string_view ProfileFileText::next()
{
    for (;;) {
        std::string_view bytes;
        if (!m_firstPiece.empty()) {
            bytes = m_firstPiece;
            m_firstPiece = {};
        } else if (!m_ended) {
            // Not asked again once it has returned an empty piece.
            bytes = m_fileBytes();
            m_ended = bytes.empty();
        }
        if (!m_decoder)
            return bytes;
        // The view returned earlier points into this buffer, so each call ends the life of the
        // previous piece.
        m_decoded.clear();
        if (bytes.empty()) {
            // May give a last U+FFFD for an unpaired high half; the following call then finds
            // nothing waiting and returns empty.
            m_decoder->finish(m_decoded);
            return m_decoded; // empty once everything is given
        }
        m_decoder->decode(bytes, m_decoded);
        // An empty result would read as the end of the text, so the loop goes on until there is a
        // character to give.
        if (!m_decoded.empty())
            return m_decoded;
        // Too short to complete a character: on to the next piece.
    }
}
