#pragma once
// Integers as the settings file stores them: strict reading of decimal and
// hexadecimal text, and plain decimal writing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reads a signed 32-bit integer, or nothing when the text is not one.
// Leading spaces are skipped; then either a hexadecimal number ("$", "x",
// "X", "0x" or "0X" and 1 to 8 significant hex digits, taken as a 32-bit
// pattern so $FFFFFFFF is -1) or a decimal one (optional "+" or "-", digits,
// within the int32 range) must run to the very end of the text.
std::optional<int32_t> parseInteger(std::string_view text);

// Plain decimal: "-" for negatives, no "+", no leading zeros, no blanks.
std::string formatInteger(int32_t value);
