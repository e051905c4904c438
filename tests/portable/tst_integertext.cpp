// Reading and writing the integers stored in the settings file.
#include "settings/IntegerText.h"

#include <doctest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

namespace {

// One input for parseInteger. The name serves only to identify the row when a check fails.
struct ParseRow
{
    const char *name;
    // A view carries its own length, which lets the embedded NUL row pass all four characters; a
    // plain C string would end after "12".
    std::string_view text;
    std::optional<int32_t> expected;
};

// An optional without a value. It equals only another empty one, so a refused text cannot be
// confused with a valid 0.
constexpr std::optional<int32_t> fails;

// The same magnitude can pass in one notation and fail in the other: $80000000 is taken as 32 bits
// and gives INT32_MIN, while decimal 2147483648 is one above the maximum and fails. Digits are
// counted after leading zeros, so $000000001 has one and gives 1, while $100000000 has nine, needs
// 33 bits and fails.
const ParseRow parseRows[] = {
        // Every hexadecimal prefix, either letter case of the digits.
        {"0x prefix", "0x20", 32},
        {"0X prefix", "0X20", 32},
        {"x prefix", "x20", 32},
        {"X prefix", "X20", 32},
        {"$ prefix", "$20", 32},
        {"mixed case digits", "$aBcD", 0xABCD},

        // Hexadecimal is a 32-bit pattern; more than 8 significant digits fail.
        {"$FFFFFFFF is -1", "$FFFFFFFF", -1},
        {"$80000000 is min", "$80000000", INT32_MIN},
        {"$7FFFFFFF is max", "$7FFFFFFF", INT32_MAX},
        {"9 significant digits", "$100000000", fails},
        {"9 digits after 0x", "0x123456789", fails},
        {"leading zeros do not count", "$000000001", 1},
        {"many zeros then 8 digits", "0x0000000000FFFFFFFF", -1},
        {"zeros only", "$0000", 0},
        {"non-hex digit", "$12G", fails},

        // Decimal with optional sign, range-checked.
        {"plain", "293", 293},
        {"negative", "-300", -300},
        {"plus sign", "+5", 5},
        {"leading zeros", "007", 7},
        {"minus zero", "-0", 0},
        {"int32 max", "2147483647", INT32_MAX},
        {"int32 min", "-2147483648", INT32_MIN},
        {"max + 1", "2147483648", fails},
        {"min - 1", "-2147483649", fails},
        {"far beyond int64", "99999999999999999999999", fails},
        {"zeros before max", "0002147483647", INT32_MAX},

        // Blanks: leading spaces only.
        {"leading spaces", "   5", 5},
        {"leading spaces before hex", " $20", 32},
        {"trailing space", "5 ", fails},
        {"leading tab", "\t5", fails},
        {"space after sign", "- 5", fails},
        {"space after prefix", "$ 20", fails},
        {"empty", "", fails},
        {"blanks only", "   ", fails},

        // Signs and prefixes without digits, or in the wrong order.
        {"plus alone", "+", fails},
        {"minus alone", "-", fails},
        {"$ alone", "$", fails},
        {"x alone", "x", fails},
        {"0x alone", "0x", fails},
        {"sign before $", "-$20", fails},
        {"sign before 0x", "+0x20", fails},
        {"sign after prefix", "$-20", fails},
        {"double sign", "--5", fails},

        // Anything else.
        {"letters", "abc", fails},
        {"trailing letters", "12abc", fails},
        {"decimal point", "1.5", fails},
        {"embedded NUL",
         std::string_view("12\0"
                          "3",
                          4),
         fails},
};

struct FormatRow
{
    const char *name;
    int32_t value;
    std::string_view text;
};

// Both ends of the range are here because the minimum has no positive counterpart in int32_t: code
// that negates first and then writes digits would overflow on it.
const FormatRow formatRows[] = {
        {"zero", 0, "0"},
        {"positive", 293, "293"},
        {"negative", -300, "-300"},
        {"max", std::numeric_limits<int32_t>::max(), "2147483647"},
        {"min", std::numeric_limits<int32_t>::min(), "-2147483648"},
};

} // namespace

TEST_CASE("parseInteger reads decimal and hexadecimal text strictly")
{
    for (const ParseRow &row : parseRows) {
        INFO("row: ", row.name);
        // CHECK carries on after a failure, so one run reports every bad row.
        CHECK(parseInteger(row.text) == row.expected);
    }
}

// The written form is exact and reads back to the same value.
TEST_CASE("formatInteger writes plain decimal that reads back")
{
    for (const FormatRow &row : formatRows) {
        INFO("row: ", row.name);
        const std::string formatted = formatInteger(row.value);
        // Reading back alone would not catch a wrong form: "+5" or "007" also parse to the right
        // number.
        CHECK(formatted == row.text);
        // The value is wrapped so that two optionals are compared; text that parseInteger refuses
        // gives an empty one and fails the check, for 0 as well.
        CHECK(parseInteger(formatted) == std::optional<int32_t>(row.value));
    }
}
