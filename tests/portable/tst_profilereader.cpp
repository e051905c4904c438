// Reading one key from content that arrives in pieces, and from a file read
// a block at a time: the same answer as reading the whole text at once,
// wherever the pieces are cut.
#include "ProfileReadRows.h"
#include "ReadInPieces.h"
#include "TestFiles.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileText.h"

#include <doctest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The first pair of cuts that gives another answer than the row expects.
std::optional<std::string> firstWrongCut(const ProfileReadRow &row)
{
    const std::size_t size = row.content.size();
    for (std::size_t first = 0; first <= size; ++first) {
        for (std::size_t second = first; second <= size; ++second) {
            const std::string value =
                    readInPieces(row.content, row.section, row.key, {first, second});
            if (value != row.expected)
                return "cut at " + std::to_string(first) + " and " + std::to_string(second)
                        + ": got \"" + value + "\"";
        }
    }
    return std::nullopt;
}

} // namespace

// One cut anywhere, then two, so that a piece can be a lone "\r", "\n" or part
// of the BOM.
TEST_CASE("pieces cut at any one or two points read as the whole")
{
    for (const ProfileReadRow &row : profileReadRows()) {
        INFO("row: ", row.name);
        const std::optional<std::string> wrong = firstWrongCut(row);
        CHECK_MESSAGE(!wrong, wrong.value_or(""));
    }
}

TEST_CASE("pieces of every size read as the whole")
{
    for (const ProfileReadRow &row : profileReadRows()) {
        const std::size_t size = row.content.size();
        for (std::size_t pieceSize = 1; pieceSize <= size; ++pieceSize) {
            INFO("row: ", row.name, ", pieces of ", pieceSize);
            std::vector<std::size_t> cuts;
            for (std::size_t at = pieceSize; at < size; at += pieceSize)
                cuts.push_back(at);
            CHECK(readInPieces(row.content, row.section, row.key, cuts) == row.expected);
        }
    }
}

// No piece is asked for once the value is known.
TEST_CASE("a read stops once answered")
{
    int pulled = 0;
    const std::string found = "[POS]\nLe"
                              "ft=12\nTop=3\n"
                              "[Other]\n";
    CHECK(readInPieces(found, "POS", "Left", {8, 20}, &pulled) == "12");
    CHECK(pulled == 2);

    // The section is over, so the key can no longer turn up.
    pulled = 0;
    const std::string ended = "[POS]\nTop=3\n[Other]\nLeft=1\n"
                              "[POS]\nLeft=2\n";
    CHECK(readInPieces(ended, "POS", "Left", {27}, &pulled) == "");
    CHECK(pulled == 1);

    // Not yet known: a later piece could still hold the section.
    pulled = 0;
    const std::string open = "[Other]\nLeft=1\n"
                             "[POS]\n";
    CHECK(readInPieces(open, "POS", "Left", {15}, &pulled) == "");
    CHECK(pulled == 2);
}

TEST_CASE("a file is read in blocks")
{
    const TemporaryFolder folder;
    const std::string path = folder.file("Tarnvel.ini");

    // Many sections before [POS], so the file is read in many blocks, with
    // the key lines of [POS] landing on every offset within a block in turn.
    std::string others;
    for (int i = 0; others.size() < 300 * 1024; ++i)
        others +=
                "[Window" + std::to_string(i) + "]\r\nLeft=" + std::to_string(i) + "\r\nTop=-1\r\n";
    for (std::size_t pad = 0; pad < 40; pad += 3) {
        INFO("padding ", pad);
        const std::string content =
                others + std::string(pad, ';') + "\r\n[POS]\r\nLeft=-1234\r\nTop=$7F\r\n";
        REQUIRE(writeFileBytes(pathFromUtf8(path), content));

        CHECK(readProfileFileString(path, "POS", "Left") == "-1234");
        CHECK(readProfileFileString(path, "pos", "TOP") == "$7F");
        CHECK(readProfileFileString(path, "Window7", "Left") == "7");
        CHECK(readProfileFileString(path, "POS", "Width") == "");
        CHECK(readProfileFileString(path, "POS", "Left")
              == readProfileString(content, "POS", "Left"));
    }
}

TEST_CASE("a file that cannot be read reads as empty")
{
    const TemporaryFolder folder;
    CHECK(readProfileFileString(folder.file("missing.ini"), "POS", "Left") == "");
    CHECK(readProfileFileString(folder.file("no/such/folder/Tarnvel.ini"), "POS", "Left") == "");
    // A folder where the file should be reads as no file at all.
    REQUIRE(std::filesystem::create_directory(folder.path() / "Tarnvel.ini"));
    CHECK(readProfileFileString(folder.file("Tarnvel.ini"), "POS", "Left") == "");
}
