/*
 * Holds sample settings texts, each with a section and key to look up and the value a read must
 * give, so that two tests can put the same cases to different ways of reading. The rows are plain
 * data, and together they spell out the format's rules: trimming, quotes, letter case, line
 * endings and which match wins.
 */
#pragma once
// The table of reads shared by tst_profiletext (the whole text at once) and
// tst_profilereader (the same text in pieces cut anywhere).
#include <string>
#include <vector>

// A file with a leading comment, two sections, comments, blank lines and an
// unrelated section, as a user might have edited it by hand.
inline const std::string kHandEdited = "; window position\n"
                                       "junk before any section\n"
                                       "[Other]\n"
                                       "Left=1\n"
                                       "\n"
                                       "[POS]\n"
                                       "Left=10\n"
                                       "; Top=5\n"
                                       "Top=20\n"
                                       "\n"
                                       "; trailing comment\n"
                                       "[Tail]\n"
                                       "x=y\n";

// Rows are filled in by position, and four strings in a row accept each other's values without a
// compile error, so keep the order content, section, key, expected.
struct ProfileReadRow
{
    const char *name;
    std::string content;
    std::string section;
    std::string key;
    // Empty both for a key that is not found and for one with an empty value; a row cannot tell
    // these apart.
    std::string expected;
};

inline const std::vector<ProfileReadRow> &profileReadRows()
{
    // Expected values follow from the first match. In "empty value", Left= comes before Left=4, so
    // the result is empty, not 4; in "line without = is not a key", the bare Left is passed over
    // and 4 is found. A hex escape takes in all hex digits after it: \xBF may be followed by [ or
    // L as here, but text starting with a digit or a letter from A to F needs a string literal of
    // its own. The contents are built from C strings, so a zero byte would cut them short.
    static const std::vector<ProfileReadRow> rows = {
            {"empty file", "", "POS", "Left", ""},
            {"plain key", kHandEdited, "POS", "Top", "20"},
            {"key of another section", kHandEdited, "Tail", "Left", ""},
            {"missing section", kHandEdited, "Nope", "Left", ""},
            {"missing key", kHandEdited, "POS", "Width", ""},
            {"commented key is skipped", "[POS]\n;Top=5\n  ;Top=6\nTop=7\n", "POS", "Top", "7"},
            {"comment only", "[POS]\n;Top=5\n", "POS", "Top", ""},
            {"keys before any section do not count", "Left=3\n[POS]\n", "POS", "Left", ""},
            {"line without = is not a key", "[POS]\nLeft\nLeft=4\n", "POS", "Left", "4"},
            {"empty value", "[POS]\nLeft=\nLeft=4\n", "POS", "Left", ""},
            {"value holds =", "[POS]\nLeft=a=b\n", "POS", "Left", "a=b"},
            {"header lookalike value", "[POS]\nName=[x]\nLeft=9\n", "POS", "Left", "9"},

            // Letter case and blanks.
            {"case of names", "[pos]\nLEFT=9\n", "POS", "left", "9"},
            {"blanks around names and value", "  [ POS ]  \n \tLeft \t=  9 \t\n", "POS", "Left",
             "9"},
            {"blanks inside value kept", "[POS]\nLeft= a b \n", "POS", "Left", "a b"},
            {"text after ] ignored", "[POS] ; note\nLeft=9\n", "POS", "Left", "9"},

            // Quotes.
            {"double quotes", "[POS]\nLeft=\" 9 \"\n", "POS", "Left", " 9 "},
            {"single quotes", "[POS]\nLeft= '9'\n", "POS", "Left", "9"},
            {"mismatched quotes kept", "[POS]\nLeft=\"9'\n", "POS", "Left", "\"9'"},
            {"lone quote kept", "[POS]\nLeft=\"\n", "POS", "Left", "\""},

            // First match wins, for sections and keys; the next header ends the search.
            {"first key wins", "[a]\n[POS]\n;Left=0\nLEFT = 3\nLeft=4\n", "pos", "left", "3"},
            {"only the first section is searched", "[POS]\nTop=1\n[pos]\nLeft=2\n", "POS", "Left",
             ""},
            {"next section ends the search", "[POS]\nTop=1\n[Other]\nLeft=2\n", "POS", "Left", ""},

            // Line endings and the byte order mark.
            {"CRLF", "[POS]\r\nLeft=5\r\nTop=6\r\n", "POS", "Top", "6"},
            {"CR only", "[POS]\rLeft=5\rTop=6\r", "POS", "Top", "6"},
            {"CR only, no final ending", "; x\r[POS]\rLeft=5\rTop= 6 ", "POS", "Top", "6"},
            {"mixed endings", "[POS]\r\nLeft=5\nWidth=7\rTop=6\r\n", "POS", "Top", "6"},
            {"CR ends the value", "[POS]\rLeft=5\r\r\nTop=6", "POS", "Left", "5"},
            {"last line ends in CR", "[POS]\nLeft=5\r", "POS", "Left", "5"},
            {"header ends at CR", "[Other]\rx=1\r[POS]\rLeft=5\r", "Other", "x", "1"},
            {"empty lines of every kind", "\n\r\n\r[POS]\n\r\n\r\rLeft=8\n", "POS", "Left", "8"},
            {"no final newline", "[POS]\nLeft= '7' ", "POS", "Left", "7"},
            {"BOM before first header", "\xEF\xBB\xBF[POS]\r\nLeft=5\r\n", "POS", "Left", "5"},
            {"BOM and CR only", "\xEF\xBB\xBF[POS]\rLeft=5\r", "POS", "Left", "5"},
            {"BOM only", "\xEF\xBB\xBF", "POS", "Left", ""},
            {"BOM only counts at the start", "[POS]\n\xEF\xBB\xBFLeft=5\n", "POS", "Left", ""},
    };
    return rows;
}
