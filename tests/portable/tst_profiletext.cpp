// Reading and editing keys in INI text held in memory.
#include "ProfileReadRows.h"
#include "settings/ProfileText.h"

#include <doctest.h>

#include <chrono>
#include <string>
#include <string_view>

namespace {

// What writing a key makes of the content.
std::string written(std::string_view content, std::string_view section, std::string_view key,
                    std::string_view value)
{
    std::string text(content);
    updateProfileString(text, section, key, value);
    return text;
}

std::string replaced(std::string text, std::string_view from, std::string_view to)
{
    text.replace(text.find(from), from.size(), to);
    return text;
}

struct WriteRow
{
    const char *name;
    std::string content;
    std::string section;
    std::string key;
    std::string value;
    std::string expected;
};

// Every kind of edit a write makes: a value replaced (longer, shorter, the
// same length), a key line added inside a section (after keys, after a bare
// header, after an unterminated last line), a section added at the end, in
// every kind of line ending.
const std::vector<WriteRow> &writeRows()
{
    static const std::vector<WriteRow> rows = {
            {"new file", "", "POS", "Left", "100", "[POS]\nLeft=100\n"},
            {"second key of a new file", "[POS]\nLeft=100\n", "POS", "Top", "-300",
             "[POS]\nLeft=100\nTop=-300\n"},

            // Only the value of the matching key changes; comments, blank
            // lines, other sections and the first section's own spelling stay.
            {"existing key, hand-edited file", kHandEdited, "pos", "TOP", "7",
             replaced(kHandEdited, "Top=20", "Top=7")},
            {"longer value", "[POS]\nLeft=5\nTop=6\n", "POS", "Left", "12345",
             "[POS]\nLeft=12345\nTop=6\n"},
            {"shorter value", "[POS]\nLeft=12345\nTop=6\n", "POS", "Left", "7",
             "[POS]\nLeft=7\nTop=6\n"},
            {"same length, CRLF", "[POS]\r\nLeft=5\r\nTop=6\r\n", "pos", "TOP", "9",
             "[POS]\r\nLeft=5\r\nTop=9\r\n"},
            {"blanks, quotes and name spelling", "[ pos ]\n  lEFT\t= \"10\"  \nTop=2\n", "POS",
             "Left", "5", "[ pos ]\n  lEFT\t=5\nTop=2\n"},
            {"blanks and quotes replaced", "[POS]\nLeft = \"5\" \n", "POS", "Left", "-1",
             "[POS]\nLeft =-1\n"},
            {"empty value filled", "[POS]\nLeft=\n", "POS", "Left", "5", "[POS]\nLeft=5\n"},
            {"first of duplicate keys", "[POS]\nLeft=1\nLeft=2\n[POS]\nLeft=3\n", "POS", "Left",
             "9", "[POS]\nLeft=9\nLeft=2\n[POS]\nLeft=3\n"},

            // A new key goes after the section's last key line, before
            // trailing comments and blank lines, and only into the first
            // matching section.
            {"new key in hand-edited file", kHandEdited, "POS", "Width", "3",
             replaced(kHandEdited, "Top=20\n", "Top=20\nWidth=3\n")},
            {"key added before the next section", "[POS]\nLeft=5\n[Other]\nx=y\n", "POS", "Top",
             "100", "[POS]\nLeft=5\nTop=100\n[Other]\nx=y\n"},
            {"new key in first of duplicate sections", "[POS]\nTop=1\n\n[POS]\nLeft=2\n", "POS",
             "Left", "9", "[POS]\nTop=1\nLeft=9\n\n[POS]\nLeft=2\n"},
            {"new key in empty section", "[POS]\n; nothing yet\n[B]\n", "POS", "Left", "1",
             "[POS]\nLeft=1\n; nothing yet\n[B]\n"},
            {"comment holding = after the keys", "[POS]\nLeft=1\n; was Top=5\n\n[B]\n", "POS",
             "Top", "2", "[POS]\nLeft=1\nTop=2\n; was Top=5\n\n[B]\n"},
            {"comment holding = before the keys", "[POS]\n ;Left=5\n[B]\n", "POS", "Left", "1",
             "[POS]\nLeft=1\n ;Left=5\n[B]\n"},
            {"key added after a bare header", "[POS]\n[Other]\nx=y\n", "POS", "Top", "100",
             "[POS]\nTop=100\n[Other]\nx=y\n"},
            {"new key after header without newline", "[POS]", "POS", "Left", "1",
             "[POS]\nLeft=1\n"},
            {"new key after last line without newline", "[POS]\r\nTop=2", "POS", "Left", "1",
             "[POS]\r\nTop=2\r\nLeft=1\r\n"},
            {"key added after an unterminated line", "[POS]\r\nLeft=5", "POS", "Top", "100",
             "[POS]\r\nLeft=5\r\nTop=100\r\n"},

            // A new section goes at the end of the file.
            {"new section", "[A]\nx=1\n\n", "POS", "Left", "1", "[A]\nx=1\n\n[POS]\nLeft=1\n"},
            {"new section, no final newline", "[A]\nx=1", "POS", "Left", "1",
             "[A]\nx=1\n[POS]\nLeft=1\n"},
            {"new section after text only", "; comment", "POS", "Left", "1",
             "; comment\n[POS]\nLeft=1\n"},
            {"names written without blanks", "; only a comment", " POS ", " Left ", "100",
             "; only a comment\n[POS]\nLeft=100\n"},

            // Line endings follow the file; existing ones are kept.
            {"CRLF, existing key", "[POS]\r\nLeft=10\r\nTop=20\r\n", "POS", "Left", "5",
             "[POS]\r\nLeft=5\r\nTop=20\r\n"},
            {"CRLF, new key", "[POS]\r\nLeft=10\r\n", "POS", "Top", "5",
             "[POS]\r\nLeft=10\r\nTop=5\r\n"},
            {"CRLF, new section", "[A]\r\nx=1\r\n", "POS", "Top", "5",
             "[A]\r\nx=1\r\n[POS]\r\nTop=5\r\n"},
            {"CR only, existing key", "[POS]\rLeft=10\rTop=20\r", "POS", "Left", "5",
             "[POS]\rLeft=5\rTop=20\r"},
            {"CR only, new key", "; x\r[POS]\rLeft=10\r\r[B]\r", "POS", "Top", "5",
             "; x\r[POS]\rLeft=10\rTop=5\r\r[B]\r"},
            {"key added, CR only", "[POS]\rLeft=5\r[Other]\r", "POS", "Top", "100",
             "[POS]\rLeft=5\rTop=100\r[Other]\r"},
            {"CR only, new section", "[A]\rx=1\r", "POS", "Top", "5", "[A]\rx=1\r[POS]\rTop=5\r"},
            {"CR only, no final ending", "[A]\rx=1", "POS", "Top", "5", "[A]\rx=1\r[POS]\rTop=5\r"},
            {"CR at the very end is a line ending", "[A]\nx=1\r", "POS", "Top", "5",
             "[A]\nx=1\r[POS]\nTop=5\n"},
            {"mixed, the first line ending is used", "; x\r[POS]\r\nLeft=1\n", "POS", "Top", "2",
             "; x\r[POS]\r\nLeft=1\nTop=2\r"},
            {"CR only, new key before an empty LF line", "[POS]\rLeft=1\r\n\n[B]\r", "POS", "Top",
             "2", "[POS]\rLeft=1\r\nTop=2\r\n\n[B]\r"},
            {"mixed, the first line ending is used, CRLF", "[POS]\r\nLeft=1\rTop=2\n", "POS",
             "Width", "3", "[POS]\r\nLeft=1\rTop=2\nWidth=3\r\n"},
            {"mixed, existing keys keep theirs", "[POS]\nLeft=1\r\nTop=2\n", "POS", "Left", "3",
             "[POS]\nLeft=3\r\nTop=2\n"},
            {"last line without newline, existing key", "[POS]\nLeft=10", "POS", "Left", "5",
             "[POS]\nLeft=5"},

            // The byte order mark stays where it is.
            {"BOM kept, section found", "\xEF\xBB\xBF[POS]\nLeft=1\n", "POS", "Left", "2",
             "\xEF\xBB\xBF[POS]\nLeft=2\n"},
            {"BOM only", "\xEF\xBB\xBF", "POS", "Left", "2", "\xEF\xBB\xBF[POS]\nLeft=2\n"},
            {"section added after BOM and CRLF", "\xEF\xBB\xBF[Other]\r\nx=y", "POS", "Left", "3",
             "\xEF\xBB\xBF[Other]\r\nx=y\r\n[POS]\r\nLeft=3\r\n"},
    };
    return rows;
}

} // namespace

TEST_CASE("readProfileString finds a key in the whole text")
{
    for (const ProfileReadRow &row : profileReadRows()) {
        INFO("row: ", row.name);
        CHECK(readProfileString(row.content, row.section, row.key) == row.expected);
    }
}

TEST_CASE("readProfileString cuts long values")
{
    const std::string longValue(5000, 'v');
    const std::string content = "[POS]\nLeft=\"" + longValue + "\"\nTop=1\n";
    CHECK(readProfileString(content, "POS", "Left") == std::string(kMaxProfileValueLength, 'v'));
    CHECK(readProfileString(content, "POS", "Top") == "1");
}

// The exact bytes of every kind of edit, and the value read back from them.
TEST_CASE("updateProfileString changes one key and reads back")
{
    for (const WriteRow &row : writeRows()) {
        INFO("row: ", row.name);
        const std::string text = written(row.content, row.section, row.key, row.value);
        CHECK(text == row.expected);
        CHECK(readProfileString(text, row.section, row.key) == row.value);
    }
}

// Lines added to content that has no line ending yet end as the caller asks
// (the settings file: as the system's text files do); content that has one
// keeps its own.
TEST_CASE("updateProfileString ends new lines as the content does, or as asked")
{
    const struct
    {
        const char *name;
        std::string content;
        std::string expected;
    } rows[] = {
            {"empty", "", "[POS]\r\nLeft=1\r\n"},
            {"header without a line ending", "[POS]", "[POS]\r\nLeft=1\r\n"},
            {"comment without a line ending", "; mine", "; mine\r\n[POS]\r\nLeft=1\r\n"},
            {"LF content keeps LF", "[POS]\nTop=2\n", "[POS]\nTop=2\nLeft=1\n"},
            {"lone CR content keeps CR", "[POS]\rTop=2\r", "[POS]\rTop=2\rLeft=1\r"},
    };
    for (const auto &row : rows) {
        INFO("row: ", row.name);
        std::string text = row.content;
        updateProfileString(text, "POS", "Left", "1", "\r\n");
        CHECK(text == row.expected);
        CHECK(readProfileString(text, "POS", "Left") == "1");
    }
}

// Writing both keys twice: the second round changes values in place, so the
// file grows only once, and both keys read back.
TEST_CASE("updateProfileString twice grows the file once")
{
    const struct
    {
        const char *name;
        std::string content;
    } rows[] = {
            {"empty", ""},
            {"hand-edited", kHandEdited},
            {"CRLF without final newline", "[POS]\r\nTop=1\r\nLeft=2"},
    };
    for (const auto &row : rows) {
        INFO("row: ", row.name);
        std::string text = row.content;
        text = written(text, "POS", "Left", "-300");
        text = written(text, "POS", "Top", "2147483647");
        const std::string afterFirstRound = text;
        text = written(text, "POS", "Left", "-301");
        text = written(text, "POS", "Top", "2147483646");
        CHECK(text.size() == afterFirstRound.size());
        CHECK(readProfileString(text, "POS", "Left") == "-301");
        CHECK(readProfileString(text, "POS", "Top") == "2147483646");
    }
}

// NUL and other binary bytes, and very long lines, are plain text to the
// parser and survive a write untouched.
TEST_CASE("binary bytes are kept")
{
    std::string junk("\0\x01\xFF\r=[x]\0", 10);
    junk += std::string(10000, '\0');
    const std::string content = junk + "\n[POS]\nNote=" + std::string("a\0b", 3) + "\nLeft=1\n"
            + std::string(20000, 'z') + "\n[B]\n" + junk;
    CHECK(readProfileString(content, "POS", "Note") == std::string("a\0b", 3));

    std::string expected = content;
    expected.replace(expected.find("Left=1"), 6, "Left=2");
    CHECK((written(content, "POS", "Left", "2") == expected));

    // The junk's "\r" is the file's first line ending, so new lines take it.
    CHECK((written(content, "B", "Top", "3") == content + "\rTop=3\r"));
}

// 100,000 sections in about 10 MB: a write at the far end must stay a single
// pass. The time limit is generous; a quadratic edit would take minutes.
TEST_CASE("a write in a huge file takes linear time")
{
    std::string content;
    const std::string filler(80, '#');
    for (int i = 0; i < 100000; ++i)
        content += "[S" + std::to_string(i) + "]\nk=" + filler + "\n";
    REQUIRE(content.size() > 9'000'000);
    content += "[POS]\nLeft=1\n";

    const auto start = std::chrono::steady_clock::now();
    std::string text = content;
    for (int round = 0; round < 10; ++round) {
        text = written(text, "POS", "Left", std::to_string(round));
        text = written(text, "POS", "Top", std::to_string(round));
    }
    CHECK(readProfileString(text, "POS", "Top") == "9");
    CHECK(readProfileString(text, "S99999", "k") == filler);
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    INFO(elapsed.count(), " ms");
    CHECK(elapsed.count() < 10000);
    CHECK((text == content.substr(0, content.size() - 2) + "9\nTop=9\n"));
}
