// Settings files in the encodings Windows writes them in: UTF-16 in either
// byte order with its byte order mark, UTF-8 with its mark, and plain bytes.
// Each is read, written and read again in its own encoding, and every byte
// the write does not change stays as it was.
#include "ReadInPieces.h"
#include "TestFiles.h"
#include "settings/IniFile.h"
#include "settings/ProfileText.h"

#include <doctest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

// UTF-16 text as a file holds it: little- or big-endian bytes, the byte order
// mark only where the text has one (U+FEFF).
std::string utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes;
    for (const char16_t unit : text) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? std::string{high, low} : std::string{low, high};
    }
    return bytes;
}

std::string le(std::u16string_view text)
{
    return utf16(text, false);
}

std::string be(std::u16string_view text)
{
    return utf16(text, true);
}

// Lines the program adds to a file that has no line ending yet end as the
// system's text files do.
std::u16string withNewLines(std::u16string text)
{
#ifdef _WIN32
    for (std::size_t at = text.find(u'\n'); at != std::u16string::npos;
         at = text.find(u'\n', at + 2))
        text.insert(at, 1, u'\r');
#endif
    return text;
}

struct EncodingRow
{
    const char *name;
    std::string before;
    int left; // what the window is restored to
    int top;
    std::string after; // once Left=231 and Top=160 are saved
};

const std::vector<EncodingRow> &encodingRows()
{
    static const std::vector<EncodingRow> rows = {
            // What Notepad saves as "Unicode", and the other byte order.
            {"UTF-16 LE, CR LF", le(u"\uFEFF; Позиция окна\r\n[POS]\r\nLeft=150\r\nTop=120\r\n"),
             150, 120, le(u"\uFEFF; Позиция окна\r\n[POS]\r\nLeft=231\r\nTop=160\r\n")},
            {"UTF-16 BE, CR LF", be(u"\uFEFF; Позиция окна\r\n[POS]\r\nLeft=150\r\nTop=120\r\n"),
             150, 120, be(u"\uFEFF; Позиция окна\r\n[POS]\r\nLeft=231\r\nTop=160\r\n")},
            {"UTF-16 LE, LF", le(u"\uFEFF[POS]\nLeft=150\nTop=120\n"), 150, 120,
             le(u"\uFEFF[POS]\nLeft=231\nTop=160\n")},
            {"UTF-16 BE, LF, names in other case, blanks and quotes",
             be(u"\uFEFF[ pos ]\n left = \"150\" \nTOP=120\n"), 150, 120,
             be(u"\uFEFF[ pos ]\n left =231\nTOP=160\n")},

            // Where the keys are not there yet.
            {"UTF-16, no [POS] yet", le(u"\uFEFF[Колода]\r\nКарт=32\r\n"), 100, 100,
             le(u"\uFEFF[Колода]\r\nКарт=32\r\n[POS]\r\nLeft=231\r\nTop=160\r\n")},
            {"UTF-16 BE, the mark only", be(u"\uFEFF"), 100, 100,
             be(withNewLines(u"\uFEFF[POS]\nLeft=231\nTop=160\n"))},
            {"UTF-16, Top added before the next section",
             le(u"\uFEFF[POS]\r\nLeft=150\r\n[Б]\r\nб=2\r\n"), 150, 100,
             le(u"\uFEFF[POS]\r\nLeft=231\r\nTop=160\r\n[Б]\r\nб=2\r\n")},

            // Other sections and comments, with Cyrillic and characters
            // past U+FFFF (surrogate pairs) before the keys.
            {"UTF-16 BE, sections before and after",
             be(u"\uFEFF; Настройки\r\n[A]\r\nLeft=1\r\n\r\n[POS]\r\nTop=120\r\nLeft=150\r\n"
                u"; конец\r\n[B]\r\nTop=2\r\n"),
             150, 120,
             be(u"\uFEFF; Настройки\r\n[A]\r\nLeft=1\r\n\r\n[POS]\r\nTop=160\r\nLeft=231\r\n"
                u"; конец\r\n[B]\r\nTop=2\r\n")},
            {"UTF-16, surrogate pairs before the keys",
             le(u"\uFEFF; 🂡🂮 туз и король\r\n[POS]\r\nLeft=150\r\nTop=120\r\n"), 150, 120,
             le(u"\uFEFF; 🂡🂮 туз и король\r\n[POS]\r\nLeft=231\r\nTop=160\r\n")},

            // Damaged UTF-16: what can be read is read, and the damage is
            // neither spread nor moved.
            {"UTF-16, odd last byte",
             le(u"\uFEFF[POS]\r\nLeft=150\r\nTop=120\r\n") + std::string(1, '\r'), 150, 120,
             le(u"\uFEFF[POS]\r\nLeft=231\r\nTop=160\r\n") + std::string(1, '\r')},
            {"UTF-16, odd last byte stays after a new section", le(u"\uFEFF; x\r\n") + "A", 100,
             100, le(u"\uFEFF; x\r\n[POS]\r\nLeft=231\r\nTop=160\r\n") + "A"},
            {"UTF-16, unpaired surrogates",
             le(u"\uFEFF; \xD800 \xDC00\r\n[POS]\r\nLeft=150\xDFFF\r\nTop=120\r\nx=\xDBFF"), 100,
             120, le(u"\uFEFF; \xD800 \xDC00\r\n[POS]\r\nLeft=231\r\nTop=160\r\nx=\xDBFF")},
            // Only the first mark is one; a second is text, so the header
            // after it is not a header.
            {"UTF-16, a second mark", le(u"\uFEFF\uFEFF[POS]\r\nLeft=150\r\n"), 100, 100,
             le(u"\uFEFF\uFEFF[POS]\r\nLeft=150\r\n[POS]\r\nLeft=231\r\nTop=160\r\n")},

            // UTF-8 with its mark, and plain bytes (Windows-1251), are
            // edited as bytes.
            {"UTF-8 mark before a comment",
             "\xEF\xBB\xBF; Позиция окна\r\n[POS]\r\nLeft=150\r\nTop=120\r\n", 150, 120,
             "\xEF\xBB\xBF; Позиция окна\r\n[POS]\r\nLeft=231\r\nTop=160\r\n"},
            {"UTF-8 mark right before [POS]", "\xEF\xBB\xBF[POS]\nLeft=150\nTop=120\n", 150, 120,
             "\xEF\xBB\xBF[POS]\nLeft=231\nTop=160\n"},
            {"Windows-1251 bytes", "; \xCF\xEE\xE7\xE8\xF6\xE8\xFF\r\n[POS]\r\nLeft=150\r\n", 150,
             100, "; \xCF\xEE\xE7\xE8\xF6\xE8\xFF\r\n[POS]\r\nLeft=231\r\nTop=160\r\n"},
    };
    return rows;
}

} // namespace

// The program's own round: the position read, saved and read again, through
// the settings-file object and a real file.
TEST_CASE("a settings file is read and saved in its own encoding")
{
    const TemporaryFolder folder;
    const std::string path = folder.file("Tarnvel.ini");
    for (const EncodingRow &row : encodingRows()) {
        INFO("row: ", std::string(row.name));
        REQUIRE(writeFileBytes(pathFromUtf8(path), row.before));
        TIniFile ini(path);
        CHECK(ini.ReadInteger("POS", "Left", 100) == row.left);
        CHECK(ini.ReadInteger("POS", "Top", 100) == row.top);

        ini.WriteInteger("POS", "Left", 231);
        ini.WriteInteger("POS", "Top", 160);
        CHECK(readFileBytes(pathFromUtf8(path)) == row.after);
        CHECK(ini.ReadInteger("POS", "Left", 100) == 231);
        CHECK(ini.ReadInteger("POS", "Top", 100) == 160);
    }
}

// Names and values are UTF-8 to the caller whatever the file's encoding; a
// read gets the same answer wherever the file's pieces are cut, inside a
// code unit or a surrogate pair too.
TEST_CASE("text in a UTF-16 file is read and written as UTF-8, in pieces cut anywhere")
{
    for (const bool bigEndian : {false, true}) {
        const char *order = bigEndian ? "big-endian" : "little-endian";
        INFO(std::string(order));
        std::string content = utf16(u"\uFEFF[Колода]\r\nМасть=🂡 пики\r\n", bigEndian);
        updateProfileString(content, "Колода", "Имя", "Тарнвел");
        CHECK(content == utf16(u"\uFEFF[Колода]\r\nМасть=🂡 пики\r\nИмя=Тарнвел\r\n", bigEndian));

        for (std::size_t first = 0; first <= content.size(); ++first) {
            for (std::size_t second = first; second <= content.size(); ++second) {
                INFO("cut at ", first, " and ", second);
                REQUIRE(readInPieces(content, "Колода", "Масть", {first, second}) == "🂡 пики");
                REQUIRE(readInPieces(content, "Колода", "Имя", {first, second}) == "Тарнвел");
            }
        }
    }
}
