// Reading and writing the integers stored in the settings file.
#include "settings/IntegerText.h"

#include <QTest>

#include <limits>

// Feeds a table of byte strings to parseInteger and a table of values to formatInteger, using Qt
// Test's data-driven slots. Each _data slot declares columns and fills rows; Qt Test then runs the
// slot of the same base name once per row, and QFETCH picks the values up by column name. Texts
// that must be rejected share the table with valid ones, because an empty optional stands for
// failure. The declaration below lets that optional be a column type. The format test also sends
// its output back through parseInteger, so it depends on both functions.
Q_DECLARE_METATYPE(std::optional<int32_t>)

class tst_IntegerText : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void format_data();
    void format();
};

void tst_IntegerText::parse_data()
{
    QTest::addColumn<QByteArray>("text");
    // Streamed values and the QFETCH in parse() must have exactly this type, as Qt Test checks it
    // at run time. That is why rows wrap their numbers in an optional.
    QTest::addColumn<std::optional<int32_t>>("expected");
    const std::optional<int32_t> fails;

    // Every hexadecimal prefix, either letter case of the digits.
    QTest::newRow("0x prefix") << QByteArray("0x20") << std::optional<int32_t>(32);
    QTest::newRow("0X prefix") << QByteArray("0X20") << std::optional<int32_t>(32);
    QTest::newRow("x prefix") << QByteArray("x20") << std::optional<int32_t>(32);
    QTest::newRow("X prefix") << QByteArray("X20") << std::optional<int32_t>(32);
    QTest::newRow("$ prefix") << QByteArray("$20") << std::optional<int32_t>(32);
    // Fewer than 8 digits are not sign-extended: the result is 43981, although the top bit of the
    // 16-bit pattern is set.
    QTest::newRow("mixed case digits") << QByteArray("$aBcD") << std::optional<int32_t>(0xABCD);

    // Hexadecimal is a 32-bit pattern; more than 8 significant digits fail.
    QTest::newRow("$FFFFFFFF is -1") << QByteArray("$FFFFFFFF") << std::optional<int32_t>(-1);
    QTest::newRow("$80000000 is min")
            << QByteArray("$80000000") << std::optional<int32_t>(INT32_MIN);
    QTest::newRow("$7FFFFFFF is max")
            << QByteArray("$7FFFFFFF") << std::optional<int32_t>(INT32_MAX);
    // This is 2 to the power 32, which would wrap to 0 in a 32-bit accumulator and pass for a
    // valid number.
    QTest::newRow("9 significant digits") << QByteArray("$100000000") << fails;
    QTest::newRow("9 digits after 0x") << QByteArray("0x123456789") << fails;
    QTest::newRow("leading zeros do not count")
            << QByteArray("$000000001") << std::optional<int32_t>(1);
    QTest::newRow("many zeros then 8 digits")
            << QByteArray("0x0000000000FFFFFFFF") << std::optional<int32_t>(-1);
    // Zeros are not significant but still count as digits, so this succeeds where "$" alone fails.
    QTest::newRow("zeros only") << QByteArray("$0000") << std::optional<int32_t>(0);
    QTest::newRow("non-hex digit") << QByteArray("$12G") << fails;

    // Decimal with optional sign, range-checked.
    QTest::newRow("plain") << QByteArray("293") << std::optional<int32_t>(293);
    QTest::newRow("negative") << QByteArray("-300") << std::optional<int32_t>(-300);
    QTest::newRow("plus sign") << QByteArray("+5") << std::optional<int32_t>(5);
    QTest::newRow("leading zeros") << QByteArray("007") << std::optional<int32_t>(7);
    QTest::newRow("minus zero") << QByteArray("-0") << std::optional<int32_t>(0);
    QTest::newRow("int32 max") << QByteArray("2147483647") << std::optional<int32_t>(INT32_MAX);
    // The magnitude 2147483648 exceeds INT32_MAX, so it cannot be held as a positive int32_t and
    // negated afterwards.
    QTest::newRow("int32 min") << QByteArray("-2147483648") << std::optional<int32_t>(INT32_MIN);
    QTest::newRow("max + 1") << QByteArray("2147483648") << fails;
    QTest::newRow("min - 1") << QByteArray("-2147483649") << fails;
    // A range check made only after accumulating in 64 bits would come too late here.
    QTest::newRow("far beyond int64") << QByteArray("99999999999999999999999") << fails;
    QTest::newRow("zeros before max")
            << QByteArray("0002147483647") << std::optional<int32_t>(INT32_MAX);

    // Blanks: leading spaces only.
    QTest::newRow("leading spaces") << QByteArray("   5") << std::optional<int32_t>(5);
    QTest::newRow("leading spaces before hex") << QByteArray(" $20") << std::optional<int32_t>(32);
    QTest::newRow("trailing space") << QByteArray("5 ") << fails;
    // Only the space character is skipped, unlike strtol, which also accepts tabs.
    QTest::newRow("leading tab") << QByteArray("\t5") << fails;
    QTest::newRow("space after sign") << QByteArray("- 5") << fails;
    QTest::newRow("space after prefix") << QByteArray("$ 20") << fails;
    QTest::newRow("empty") << QByteArray("") << fails;
    QTest::newRow("blanks only") << QByteArray("   ") << fails;

    // Signs and prefixes without digits, or in the wrong order.
    QTest::newRow("plus alone") << QByteArray("+") << fails;
    QTest::newRow("minus alone") << QByteArray("-") << fails;
    QTest::newRow("$ alone") << QByteArray("$") << fails;
    QTest::newRow("x alone") << QByteArray("x") << fails;
    // The 0 must not be taken as a decimal zero once the x has made it a prefix.
    QTest::newRow("0x alone") << QByteArray("0x") << fails;
    QTest::newRow("sign before $") << QByteArray("-$20") << fails;
    QTest::newRow("sign before 0x") << QByteArray("+0x20") << fails;
    QTest::newRow("sign after prefix") << QByteArray("$-20") << fails;
    QTest::newRow("double sign") << QByteArray("--5") << fails;

    // Anything else.
    QTest::newRow("letters") << QByteArray("abc") << fails;
    QTest::newRow("trailing letters") << QByteArray("12abc") << fails;
    QTest::newRow("decimal point") << QByteArray("1.5") << fails;
    // The explicit length keeps the bytes after the NUL; without it the array would end at "12", a
    // valid number. The literal is split because \03 would be read as one octal escape.
    QTest::newRow("embedded NUL") << QByteArray("12\0"
                                                "3",
                                                4)
                                  << fails;
}

void tst_IntegerText::parse()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<int32_t>, expected);
    // Passing the size carries an embedded NUL through to the parser instead of ending the text
    // there.
    const std::optional<int32_t> actual =
            parseInteger(std::string_view(text.constData(), text.size()));
    // A failed QCOMPARE returns from the slot, so *actual is reached only when both optionals hold
    // a value.
    QCOMPARE(actual.has_value(), expected.has_value());
    if (expected)
        QCOMPARE(*actual, *expected);
}

void tst_IntegerText::format_data()
{
    QTest::addColumn<int32_t>("value");
    QTest::addColumn<QByteArray>("text");
    QTest::newRow("zero") << 0 << QByteArray("0");
    QTest::newRow("positive") << 293 << QByteArray("293");
    QTest::newRow("negative") << -300 << QByteArray("-300");
    QTest::newRow("max") << std::numeric_limits<int32_t>::max() << QByteArray("2147483647");
    // The minimum has no positive counterpart in int32_t, so negating it before writing the digits
    // would overflow.
    QTest::newRow("min") << std::numeric_limits<int32_t>::min() << QByteArray("-2147483648");
}

// The written form is exact and reads back to the same value.
void tst_IntegerText::format()
{
    QFETCH(int32_t, value);
    QFETCH(QByteArray, text);
    const std::string formatted = formatInteger(value);
    QCOMPARE(QByteArray::fromStdString(formatted), text);
    // Comparing whole optionals makes a rejected text fail too, with no separate has_value()
    // check.
    QCOMPARE(parseInteger(formatted), std::optional<int32_t>(value));
}

QTEST_APPLESS_MAIN(tst_IntegerText)
#include "tst_integertext.moc"
