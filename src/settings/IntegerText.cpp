/*
 * Reads and writes the integers of the settings file. parseInteger skips leading spaces, picks
 * hexadecimal or decimal by the prefix, and passes the rest to a parser that rejects the whole
 * text at the first character that does not fit.
 */
#include "IntegerText.h"

namespace {

int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isDecimalDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The digits after a hexadecimal prefix, read as a 32-bit pattern.
std::optional<int32_t> parseHexDigits(std::string_view digits)
{
    if (digits.empty())
        return std::nullopt;
    uint32_t pattern = 0;
    int significantDigits = 0;
    for (char c : digits) {
        const int digit = hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        if (significantDigits == 0 && digit == 0)
            continue; // leading zeros never overflow
        // Counts from the first nonzero digit: $00000000FF has two significant digits and is
        // accepted, while $100000000 has nine and is refused.
        if (++significantDigits > 8)
            return std::nullopt;
        pattern = (pattern << 4) | static_cast<uint32_t>(digit);
    }
    return static_cast<int32_t>(pattern);
}

// An optional sign and decimal digits, range-checked to int32.
std::optional<int32_t> parseDecimal(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    // The negative range reaches one further, so -2147483648 is read and 2147483648 is refused.
    // The 64-bit magnitude holds either limit.
    const int64_t limit = negative ? 2147483648LL : 2147483647LL;
    int64_t magnitude = 0;
    for (char c : text) {
        if (!isDecimalDigit(c))
            return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit)
            return std::nullopt; // stops before a long digit run could overflow
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

} // namespace

std::optional<int32_t> parseInteger(std::string_view text)
{
    // Only spaces are skipped; a leading tab reaches parseDecimal and fails there.
    const size_t firstNonSpace = text.find_first_not_of(' ');
    if (firstNonSpace == std::string_view::npos)
        return std::nullopt;
    text.remove_prefix(firstNonSpace);

    // Prefixes are tested before any sign, so "-$10" goes to parseDecimal and is refused at the
    // "$".
    if (text.front() == '$' || text.front() == 'x' || text.front() == 'X')
        return parseHexDigits(text.substr(1));
    if (startsWith(text, "0x") || startsWith(text, "0X"))
        return parseHexDigits(text.substr(2));
    return parseDecimal(text);
}

std::string formatInteger(int32_t value)
{
    return std::to_string(value);
}
