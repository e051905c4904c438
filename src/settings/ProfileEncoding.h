#pragma once
// The text encodings a settings file may be in, told apart by their first
// bytes: UTF-16 in either byte order, with its byte order mark, is decoded
// here to the UTF-8 the INI rules work on; every other file (a UTF-8 one, or
// bytes in the system's code page) is read as its bytes. Pure standard C++.
#include "ProfileText.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class Utf16ByteOrder { LittleEndian, BigEndian };

// The byte order of content that starts with a UTF-16 byte order mark
// (FF FE or FE FF); nothing for any other content.
std::optional<Utf16ByteOrder> utf16ByteOrderOf(std::string_view start);

// UTF-16 code units arriving in pieces cut anywhere, decoded to UTF-8. Every
// unit becomes one character (a surrogate pair one four-byte character), so
// the decoded text counts units exactly (utf16UnitsIn): an unpaired
// surrogate becomes U+FFFD, and an odd last byte is no part of the text.
class Utf16Decoder
{
public:
    explicit Utf16Decoder(Utf16ByteOrder order)
        : m_order(order)
    { }

    // Appends the text of `bytes` to `text`. A unit or a surrogate pair cut
    // off at the end of the piece waits for the next one.
    void decode(std::string_view bytes, std::string &text);
    // Appends what is still waiting once the content has ended.
    void finish(std::string &text);

private:
    Utf16ByteOrder m_order;
    int m_heldByte = -1;     // the first byte of a unit, when a piece ended after it
    char16_t m_highHalf = 0; // a high surrogate waiting for its low half
};

// The whole of `bytes` decoded as Utf16Decoder does.
std::string utf8FromUtf16(std::string_view bytes, Utf16ByteOrder order);

// `text` in UTF-16 of the given byte order, without a byte order mark; a byte
// that does not belong to a well-formed UTF-8 character becomes U+FFFD.
std::string utf16FromUtf8(std::string_view text, Utf16ByteOrder order);

// `text` as a UTF-16 file can hold it: utf16FromUtf8 and back.
std::string utf16Representable(std::string_view text);

// How many UTF-16 code units the UTF-8 text `text` (as utf8FromUtf16 gives it)
// stands for.
std::size_t utf16UnitsIn(std::string_view text);

// The text of a settings file given a piece at a time, as the INI rules read
// it: a UTF-16 file decoded to UTF-8 (its byte order mark too), any other
// file as it is. The first piece or two are read at once, to see the mark.
class ProfileFileText
{
public:
    explicit ProfileFileText(const ProfileTextSource &fileBytes);

    // The byte order when the file is UTF-16.
    std::optional<Utf16ByteOrder> utf16() const { return m_order; }
    // A name or value of the caller's as this file's text holds it.
    std::string inFileEncoding(std::string_view text) const;
    // The file's text a piece at a time; valid while this object lives.
    ProfileTextSource source();

private:
    std::string_view next();

    const ProfileTextSource &m_fileBytes;
    std::optional<Utf16ByteOrder> m_order;
    std::optional<Utf16Decoder> m_decoder;
    std::string m_start;           // the first bytes, when the first piece was too short to tell
    std::string_view m_firstPiece; // the first piece, not given on yet
    bool m_ended = false;
    std::string m_decoded;
};
