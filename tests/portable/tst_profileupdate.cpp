// Editing a large text in place, and reading a file whole for such an update:
// the file's exact bytes, and no content when there is none to keep.
#include "TestFiles.h"
#include "settings/ProfileFile.h"
#include "settings/ProfileText.h"

#include <doctest.h>

#include <filesystem>
#include <optional>
#include <string>

TEST_CASE("a write in a large text changes only its key")
{
    std::string others;
    for (int i = 0; others.size() < 1024 * 1024; ++i)
        others += "[Window" + std::to_string(i) + "]\nLeft=" + std::to_string(i) + "\n";
    const std::string before = others + "[POS]\nLeft=120\nTop=110\n";

    std::string content = before;
    updateProfileString(content, "POS", "Left", "-32768");
    CHECK((content == others + "[POS]\nLeft=-32768\nTop=110\n"));
    updateProfileString(content, "POS", "Width", "316");
    CHECK((content == others + "[POS]\nLeft=-32768\nTop=110\nWidth=316\n"));
    updateProfileString(content, "Window7", "Top", "1");
    CHECK(readProfileString(content, "Window7", "Top") == "1");
    CHECK(readProfileString(content, "Window8", "Left") == "8");
}

TEST_CASE("a file read for an update gives its exact bytes")
{
    const TemporaryFolder folder;
    const std::string path = folder.file("Tarnvel.ini");

    // Empty, small, and larger than any read block, with CRs, a NUL byte
    // and bytes that are not UTF-8.
    std::string big;
    for (int i = 0; big.size() < 200 * 1024; ++i)
        big += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(i) + "\n";
    big += std::string("tail\0\xFF\xFE", 7);
    for (const std::string &bytes : {std::string(), std::string("[POS]\nLeft=1"), big}) {
        INFO(bytes.size(), " bytes");
        REQUIRE(writeFileBytes(pathFromUtf8(path), bytes));
        const std::optional<std::string> read = readProfileFileForUpdate(path);
        REQUIRE(read.has_value());
        CHECK(read->size() == bytes.size());
        CHECK((*read == bytes));
    }
}

TEST_CASE("a missing file starts an update empty, a folder cannot be updated")
{
    const TemporaryFolder folder;
    // Missing: nothing to keep, so an update starts from empty content.
    const std::optional<std::string> missing = readProfileFileForUpdate(folder.file("none.ini"));
    REQUIRE(missing.has_value());
    CHECK(missing->empty());

    // A folder: no content to start from, and the log says why.
    REQUIRE(std::filesystem::create_directory(folder.path() / "Tarnvel.ini"));
    const std::string path = folder.file("Tarnvel.ini");
    const CapturedSettingsLog log;
    CHECK(!readProfileFileForUpdate(path).has_value());
    CHECK(log.messages()
          == std::vector<std::string>{"Settings file " + path
                                      + " not saved: cannot read it first: not a file"});
}
