// Reading and editing keys in INI text held in memory.
#include "ProfileReadRows.h"
#include "settings/ProfileText.h"

#include <QElapsedTimer>
#include <QTest>

namespace {

// The explicit length keeps NUL bytes inside the text. The view borrows the array's memory, so the
// array must outlive it, as the fetched locals in the tests do.
std::string_view view(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Brings a result back to the type of the `expected` column, so that QCOMPARE gets two values of
// the same type.
QByteArray bytes(const std::string &text)
{
    return QByteArray::fromStdString(text);
}

// What writing a key makes of the content.
std::string written(std::string_view content, std::string_view section, std::string_view key,
                    std::string_view value)
{
    // updateProfileString edits its string in place, so the edit is made on a copy and the caller
    // still has the old content to compare with.
    std::string text(content);
    updateProfileString(text, section, key, value);
    return text;
}

} // namespace

class tst_ProfileText : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with the `_data` slot of the same name and runs it once for each row
    // added there.
    void read_data();
    void read();
    void readCutsLongValues();
    void write_data();
    void write();
    void writeThenReadBack_data();
    void writeThenReadBack();
    void binaryBytesAreKept();
    void hugeContentIsLinear();
};

void tst_ProfileText::read_data()
{
    // The piecewise reader's tests use these rows too, which holds both ways of reading to one set
    // of answers.
    addProfileReadRows();
}

void tst_ProfileText::read()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes(readProfileString(view(content), view(section), view(key))), expected);
}

void tst_ProfileText::readCutsLongValues()
{
    // Longer than the limit, so the value has to be cut. The expected result is
    // kMaxProfileValueLength times "v": the opening quote is dropped and takes up none of that
    // length.
    const std::string longValue(5000, 'v');
    const std::string content = "[POS]\nLeft=\"" + longValue + "\"\nTop=1\n";
    QCOMPARE(readProfileString(content, "POS", "Left"), std::string(kMaxProfileValueLength, 'v'));
    // The cut shortens the result, not the parsing: the rest of the long line is passed over and
    // the next key is still found.
    QCOMPARE(readProfileString(content, "POS", "Top"), std::string("1"));
}

void tst_ProfileText::write_data()
{
    // Names and types must match the QFETCH calls in write(). `expected` is the whole content
    // after the write, so a change to any other byte fails the row.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("new file") << QByteArray() << QByteArray("POS") << QByteArray("Left")
                              << QByteArray("100") << QByteArray("[POS]\nLeft=100\n");
    // Starts from the result of the row above, as when two keys are saved one after the other.
    QTest::newRow("second key of a new file")
            << QByteArray("[POS]\nLeft=100\n") << QByteArray("POS") << QByteArray("Top")
            << QByteArray("-300") << QByteArray("[POS]\nLeft=100\nTop=-300\n");

    // Only the value of the matching key changes; comments, blank lines,
    // other sections and the first section's own spelling stay.
    QTest::newRow("existing key, hand-edited file")
            << kHandEdited << QByteArray("pos") << QByteArray("TOP") << QByteArray("7")
            << QByteArray(kHandEdited).replace("Top=20", "Top=7");
    // The text up to and including "=" stays, with its tab and odd spelling. All that follows up
    // to the line ending, here the blanks and the quoted 10, gives way to the bare 5.
    QTest::newRow("blanks, quotes and name spelling")
            << QByteArray("[ pos ]\n  lEFT\t= \"10\"  \nTop=2\n") << QByteArray("POS")
            << QByteArray("Left") << QByteArray("5") << QByteArray("[ pos ]\n  lEFT\t=5\nTop=2\n");
    // A key with nothing after "=" still counts as present, so its line is filled and no second
    // Left line is added.
    QTest::newRow("empty value filled")
            << QByteArray("[POS]\nLeft=\n") << QByteArray("POS") << QByteArray("Left")
            << QByteArray("5") << QByteArray("[POS]\nLeft=5\n");
    QTest::newRow("first of duplicate keys")
            << QByteArray("[POS]\nLeft=1\nLeft=2\n[POS]\nLeft=3\n") << QByteArray("POS")
            << QByteArray("Left") << QByteArray("9")
            << QByteArray("[POS]\nLeft=9\nLeft=2\n[POS]\nLeft=3\n");

    // A new key goes after the section's last key line, before trailing
    // comments and blank lines, and only into the first matching section.
    QTest::newRow("new key in hand-edited file")
            << kHandEdited << QByteArray("POS") << QByteArray("Width") << QByteArray("3")
            << QByteArray(kHandEdited).replace("Top=20\n", "Top=20\nWidth=3\n");
    // The Left=2 of the second [POS] does not count as the existing key. This agrees with reading,
    // which gives up on a key when the first matching section ends.
    QTest::newRow("new key in first of duplicate sections")
            << QByteArray("[POS]\nTop=1\n\n[POS]\nLeft=2\n") << QByteArray("POS")
            << QByteArray("Left") << QByteArray("9")
            << QByteArray("[POS]\nTop=1\nLeft=9\n\n[POS]\nLeft=2\n");
    // With no key line to follow, the new line goes straight after the header, ahead of the
    // comment.
    QTest::newRow("new key in empty section")
            << QByteArray("[POS]\n; nothing yet\n[B]\n") << QByteArray("POS") << QByteArray("Left")
            << QByteArray("1") << QByteArray("[POS]\nLeft=1\n; nothing yet\n[B]\n");
    // The header must be ended first, or the key would run on as "[POS]Left=1". The content has no
    // line ending to copy, so "\n" is used.
    QTest::newRow("new key after header without newline")
            << QByteArray("[POS]") << QByteArray("POS") << QByteArray("Left") << QByteArray("1")
            << QByteArray("[POS]\nLeft=1\n");
    // The file's "\r\n" is written twice: once to end Top=2 and once to end the new line.
    QTest::newRow("new key after last line without newline")
            << QByteArray("[POS]\r\nTop=2") << QByteArray("POS") << QByteArray("Left")
            << QByteArray("1") << QByteArray("[POS]\r\nTop=2\r\nLeft=1\r\n");

    // A new section goes at the end of the file.
    QTest::newRow("new section") << QByteArray("[A]\nx=1\n\n") << QByteArray("POS")
                                 << QByteArray("Left") << QByteArray("1")
                                 << QByteArray("[A]\nx=1\n\n[POS]\nLeft=1\n");
    // x=1 gets the line ending it lacks before the header is added, so that [POS] starts a line of
    // its own.
    QTest::newRow("new section, no final newline")
            << QByteArray("[A]\nx=1") << QByteArray("POS") << QByteArray("Left") << QByteArray("1")
            << QByteArray("[A]\nx=1\n[POS]\nLeft=1\n");
    QTest::newRow("new section after text only")
            << QByteArray("; comment") << QByteArray("POS") << QByteArray("Left") << QByteArray("1")
            << QByteArray("; comment\n[POS]\nLeft=1\n");

    // Line endings follow the file; existing ones are kept.
    QTest::newRow("CRLF, existing key")
            << QByteArray("[POS]\r\nLeft=10\r\nTop=20\r\n") << QByteArray("POS")
            << QByteArray("Left") << QByteArray("5") << QByteArray("[POS]\r\nLeft=5\r\nTop=20\r\n");
    QTest::newRow("CRLF, new key")
            << QByteArray("[POS]\r\nLeft=10\r\n") << QByteArray("POS") << QByteArray("Top")
            << QByteArray("5") << QByteArray("[POS]\r\nLeft=10\r\nTop=5\r\n");
    QTest::newRow("CRLF, new section")
            << QByteArray("[A]\r\nx=1\r\n") << QByteArray("POS") << QByteArray("Top")
            << QByteArray("5") << QByteArray("[A]\r\nx=1\r\n[POS]\r\nTop=5\r\n");
    // A lone "\r" ends the value. If it did not, the replacement would swallow Top=20 as well.
    QTest::newRow("CR only, existing key")
            << QByteArray("[POS]\rLeft=10\rTop=20\r") << QByteArray("POS") << QByteArray("Left")
            << QByteArray("5") << QByteArray("[POS]\rLeft=5\rTop=20\r");
    // The second of the two "\r" in a row is an empty line, and the new key goes in front of it.
    QTest::newRow("CR only, new key")
            << QByteArray("; x\r[POS]\rLeft=10\r\r[B]\r") << QByteArray("POS") << QByteArray("Top")
            << QByteArray("5") << QByteArray("; x\r[POS]\rLeft=10\rTop=5\r\r[B]\r");
    QTest::newRow("CR only, new section")
            << QByteArray("[A]\rx=1\r") << QByteArray("POS") << QByteArray("Top") << QByteArray("5")
            << QByteArray("[A]\rx=1\r[POS]\rTop=5\r");
    QTest::newRow("CR only, no final ending")
            << QByteArray("[A]\rx=1") << QByteArray("POS") << QByteArray("Top") << QByteArray("5")
            << QByteArray("[A]\rx=1\r[POS]\rTop=5\r");
    // The last "\r" already ends x=1, so nothing is put between it and [POS]. The new lines take
    // "\n", the first ending in the content.
    QTest::newRow("CR at the very end is a line ending")
            << QByteArray("[A]\nx=1\r") << QByteArray("POS") << QByteArray("Top") << QByteArray("5")
            << QByteArray("[A]\nx=1\r[POS]\nTop=5\n");
    // Top=2 ends in "\r", taken from the comment line, although the line just before it ends in
    // "\n".
    QTest::newRow("mixed, the first line ending is used")
            << QByteArray("; x\r[POS]\r\nLeft=1\n") << QByteArray("POS") << QByteArray("Top")
            << QByteArray("2") << QByteArray("; x\r[POS]\r\nLeft=1\nTop=2\r");
    // The first ending is "\r", but "Top=2\r" in front of the empty line's "\n" would read as one
    // "\r\n" and the empty line would be lost. The new line therefore ends in "\r\n", which leaves
    // that "\n" a line of its own.
    QTest::newRow("CR only, new key before an empty LF line")
            << QByteArray("[POS]\rLeft=1\r\n\n[B]\r") << QByteArray("POS") << QByteArray("Top")
            << QByteArray("2") << QByteArray("[POS]\rLeft=1\r\nTop=2\r\n\n[B]\r");
    QTest::newRow("mixed, the first line ending is used, CRLF")
            << QByteArray("[POS]\r\nLeft=1\rTop=2\n") << QByteArray("POS") << QByteArray("Width")
            << QByteArray("3") << QByteArray("[POS]\r\nLeft=1\rTop=2\nWidth=3\r\n");
    QTest::newRow("mixed, existing keys keep theirs")
            << QByteArray("[POS]\nLeft=1\r\nTop=2\n") << QByteArray("POS") << QByteArray("Left")
            << QByteArray("3") << QByteArray("[POS]\nLeft=3\r\nTop=2\n");
    // Replacing a value adds no final line ending, unlike adding a key after an unterminated line.
    QTest::newRow("last line without newline, existing key")
            << QByteArray("[POS]\nLeft=10") << QByteArray("POS") << QByteArray("Left")
            << QByteArray("5") << QByteArray("[POS]\nLeft=5");
    // If the three BOM bytes counted as part of the first line, [POS] would not be found and a
    // second one would be added at the end. In the literal, "[" also ends the last hex escape; a
    // hex digit there would be read into it.
    QTest::newRow("BOM kept, section found")
            << QByteArray("\xEF\xBB\xBF[POS]\nLeft=1\n") << QByteArray("POS") << QByteArray("Left")
            << QByteArray("2") << QByteArray("\xEF\xBB\xBF[POS]\nLeft=2\n");
    // A BOM alone counts as empty content: the header follows it directly, with no line ending
    // between.
    QTest::newRow("BOM only") << QByteArray("\xEF\xBB\xBF") << QByteArray("POS")
                              << QByteArray("Left") << QByteArray("2")
                              << QByteArray("\xEF\xBB\xBF[POS]\nLeft=2\n");
}

void tst_ProfileText::write()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, section);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(QByteArray, expected);
    QCOMPARE(bytes(written(view(content), view(section), view(key), view(value))), expected);
}

void tst_ProfileText::writeThenReadBack_data()
{
    // The rows differ in what the first round must do: add the section and both keys to empty
    // content, or replace values that are already there.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("hand-edited") << kHandEdited;
    QTest::newRow("CRLF without final newline") << QByteArray("[POS]\r\nTop=1\r\nLeft=2");
}

// Writing both keys twice: the second round changes values in place, so the
// file grows only once, and both keys read back.
void tst_ProfileText::writeThenReadBack()
{
    QFETCH(QByteArray, content);
    std::string text = content.toStdString();
    text = written(text, "POS", "Left", "-300");
    text = written(text, "POS", "Top", "2147483647");
    const std::string afterFirstRound = text;
    // The new values are as long as the old ones, 4 and 10 characters, so equal sizes show that no
    // line was added. Values of another length would break the size check.
    text = written(text, "POS", "Left", "-301");
    text = written(text, "POS", "Top", "2147483646");
    QCOMPARE(text.size(), afterFirstRound.size());
    QCOMPARE(readProfileString(text, "POS", "Left"), std::string("-301"));
    QCOMPARE(readProfileString(text, "POS", "Top"), std::string("2147483646"));
}

// NUL and other binary bytes, and very long lines, are plain text to the
// parser and survive a write untouched.
void tst_ProfileText::binaryBytesAreKept()
{
    // The length is given because a plain literal would stop at its first NUL. Ten bytes are the
    // nine written here and the literal's own closing NUL.
    std::string junk("\0\x01\xFF\r=[x]\0", 10);
    junk += std::string(10000, '\0');
    // The junk stands both before the first header and inside [B], so it is passed over on the way
    // to [POS] and is also the place where a key is added.
    const std::string content = junk + "\n[POS]\nNote=" + std::string("a\0b", 3) + "\nLeft=1\n"
            + std::string(20000, 'z') + "\n[B]\n" + junk;
    QCOMPARE(readProfileString(content, "POS", "Note"), std::string("a\0b", 3));

    std::string expected = content;
    expected.replace(expected.find("Left=1"), 6, "Left=2");
    QVERIFY(written(content, "POS", "Left", "2") == expected);

    // The junk's "\r" is the file's first line ending, so new lines take it.
    QVERIFY(written(content, "B", "Top", "3") == content + "\rTop=3\r");
}

// 100,000 sections in about 10 MB: a write at the far end must stay a single
// pass. The time limit is generous; a quadratic edit would take minutes.
void tst_ProfileText::hugeContentIsLinear()
{
    std::string content;
    const std::string filler(80, '#');
    for (int i = 0; i < 100000; ++i)
        content += "[S" + std::to_string(i) + "]\nk=" + filler + "\n";
    // Each section takes 83 bytes for its key line and 5 to 9 for its header, about 9.2 million
    // bytes in all.
    QVERIFY(content.size() > 9'000'000);
    content += "[POS]\nLeft=1\n";

    QElapsedTimer timer;
    timer.start();
    std::string text = content;
    // Round 0 replaces Left and adds Top; the later rounds replace both. [POS] comes last, so each
    // of the 20 writes has to get past all 100,000 sections.
    for (int round = 0; round < 10; ++round) {
        text = written(text, "POS", "Left", std::to_string(round));
        text = written(text, "POS", "Top", std::to_string(round));
    }
    QCOMPARE(readProfileString(text, "POS", "Top"), std::string("9"));
    QCOMPARE(readProfileString(text, "S99999", "k"), filler);
    QVERIFY2(timer.elapsed() < 10000, qPrintable(QString::number(timer.elapsed()) + " ms"));
    // Dropping the last two bytes, "1\n", leaves the content ending in "Left=". The 9 of the last
    // round and a single Top line complete it, so ten rounds added one line.
    QVERIFY(text == content.substr(0, content.size() - 2) + "9\nTop=9\n");
}

// The tests need no application object or event loop. The .moc include below is needed because the
// Q_OBJECT class is defined in a source file.
QTEST_APPLESS_MAIN(tst_ProfileText)
#include "tst_profiletext.moc"
