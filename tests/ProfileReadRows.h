/*
 * Builds test rows that each pair a small INI text with one section and key to look up and the
 * value that must come back. A key that is not found is expected as an empty value, just like a
 * key with nothing after its `=`. The tests that call addProfileReadRows() share these
 * expectations, so changing a row changes what each of them demands.
 */
#pragma once
// The table of reads shared by tst_profiletext (the whole text at once) and
// tst_profilereader (the same text in pieces cut anywhere): columns content,
// section, key and expected, all QByteArray.
#include <QTest>

// A file with a leading comment, two sections, comments, blank lines and an
// unrelated section, as a user might have edited it by hand.
inline const QByteArray kHandEdited = "; window position\n"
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

inline void addProfileReadRows()
{
    // Columns are declared before the first row and in the order in which `row` streams its
    // values, because Qt Test matches them by position and type.
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("expected");
    const auto row = [](const char *name, const QByteArray &content, const char *section,
                        const char *key, const QByteArray &expected) {
        // The conversions are needed: Qt Test stores a bare const char * as a QString, which would
        // not fit a QByteArray column.
        QTest::newRow(name) << content << QByteArray(section) << QByteArray(key) << expected;
    };

    row("empty file", QByteArray(), "POS", "Left", "");
    row("plain key", kHandEdited, "POS", "Top", "20");
    row("key of another section", kHandEdited, "Tail", "Left", "");
    row("missing section", kHandEdited, "Nope", "Left", "");
    row("missing key", kHandEdited, "POS", "Width", "");
    row("commented key is skipped", "[POS]\n;Top=5\n  ;Top=6\nTop=7\n", "POS", "Top", "7");
    row("comment only", "[POS]\n;Top=5\n", "POS", "Top", "");
    row("keys before any section do not count", "Left=3\n[POS]\n", "POS", "Left", "");
    row("line without = is not a key", "[POS]\nLeft\nLeft=4\n", "POS", "Left", "4");
    // The first `Left=` already matches, with nothing in it, so the search does not go on to
    // `Left=4`.
    row("empty value", "[POS]\nLeft=\nLeft=4\n", "POS", "Left", "");
    row("value holds =", "[POS]\nLeft=a=b\n", "POS", "Left", "a=b");
    row("header lookalike value", "[POS]\nName=[x]\nLeft=9\n", "POS", "Left", "9");

    // Letter case and blanks.
    row("case of names", "[pos]\nLEFT=9\n", "POS", "left", "9");
    row("blanks around names and value", "  [ POS ]  \n \tLeft \t=  9 \t\n", "POS", "Left", "9");
    row("blanks inside value kept", "[POS]\nLeft= a b \n", "POS", "Left", "a b");
    row("text after ] ignored", "[POS] ; note\nLeft=9\n", "POS", "Left", "9");

    // Quotes.
    row("double quotes", "[POS]\nLeft=\" 9 \"\n", "POS", "Left", " 9 ");
    // Blanks around the value go before the quotes do: ` '9'` becomes `'9'` and then `9`.
    row("single quotes", "[POS]\nLeft= '9'\n", "POS", "Left", "9");
    row("mismatched quotes kept", "[POS]\nLeft=\"9'\n", "POS", "Left", "\"9'");
    // One character cannot be both the opening and the closing quote.
    row("lone quote kept", "[POS]\nLeft=\"\n", "POS", "Left", "\"");

    // First match wins, for sections and keys; the next header ends the search.
    row("first key wins", "[a]\n[POS]\n;Left=0\nLEFT = 3\nLeft=4\n", "pos", "left", "3");
    // `[pos]` names the same section as `[POS]`, yet its `Left=2` is not reached, since the first
    // match ends at the next header.
    row("only the first section is searched", "[POS]\nTop=1\n[pos]\nLeft=2\n", "POS", "Left", "");
    row("next section ends the search", "[POS]\nTop=1\n[Other]\nLeft=2\n", "POS", "Left", "");

    // Line endings and the byte order mark.
    row("CRLF", "[POS]\r\nLeft=5\r\nTop=6\r\n", "POS", "Top", "6");
    row("CR only", "[POS]\rLeft=5\rTop=6\r", "POS", "Top", "6");
    row("CR only, no final ending", "; x\r[POS]\rLeft=5\rTop= 6 ", "POS", "Top", "6");
    row("mixed endings", "[POS]\r\nLeft=5\nWidth=7\rTop=6\r\n", "POS", "Top", "6");
    row("CR ends the value", "[POS]\rLeft=5\r\r\nTop=6", "POS", "Left", "5");
    // This CR could be the first half of a CR LF, so a reader has to settle it when the text ends.
    row("last line ends in CR", "[POS]\nLeft=5\r", "POS", "Left", "5");
    row("header ends at CR", "[Other]\rx=1\r[POS]\rLeft=5\r", "Other", "x", "1");
    row("empty lines of every kind", "\n\r\n\r[POS]\n\r\n\r\rLeft=8\n", "POS", "Left", "8");
    row("no final newline", "[POS]\nLeft= '7' ", "POS", "Left", "7");
    row("BOM before first header", "\xEF\xBB\xBF[POS]\r\nLeft=5\r\n", "POS", "Left", "5");
    row("BOM and CR only", "\xEF\xBB\xBF[POS]\rLeft=5\r", "POS", "Left", "5");
    row("BOM only", "\xEF\xBB\xBF", "POS", "Left", "");
    // On the second line the three bytes belong to the key's name, which is then no longer `Left`.
    row("BOM only counts at the start", "[POS]\n\xEF\xBB\xBFLeft=5\n", "POS", "Left", "");
}
