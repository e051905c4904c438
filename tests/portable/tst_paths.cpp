// The folder of a file name as the platform spells paths: where the
// settings file goes, beside the executable.
#include "platform/Paths.h"

#include <doctest.h>

#include <string_view>

namespace {

struct Row
{
    const char *name;
    std::string_view fileName;
    // Ends with its delimiter, so a name can be appended as it is; empty when the file name holds
    // no delimiter.
    std::string_view folder;
};

// The first three rows hold on every platform. The others depend on which characters delimit: with
// _WIN32 a backslash and a colon do too, so "C:Tarnvel.exe" gives "C:", while elsewhere
// "/opt/c:Tarnvel" gives "/opt/".
const Row rows[] = {
        {"no folder", "Tarnvel", ""},
        {"empty", "", ""},
        {"dots in the folder", "/opt/my.cards/Tarnvel", "/opt/my.cards/"},
#ifdef _WIN32
        {"drive and backslashes", "C:\\Games\\TARNVEL.EXE", "C:\\Games\\"},
        {"forward slashes", "C:/Games/Tarnvel.exe", "C:/Games/"},
        {"both kinds, the last counts", "C:\\Games/Cards\\Tarnvel.exe", "C:\\Games/Cards\\"},
        {"drive-relative", "C:Tarnvel.exe", "C:"},
        {"Wine's drive of the Linux root", "Z:\\tmp\\Карты\\Tarnvel.exe", "Z:\\tmp\\Карты\\"},
        {"long path prefix", "\\\\?\\C:\\Games\\Tarnvel.exe", "\\\\?\\C:\\Games\\"},
        {"network share", "\\\\server\\share\\Tarnvel.exe", "\\\\server\\share\\"},
        {"spaces", "C:\\My Games\\Tarnvel.exe", "C:\\My Games\\"},
#else
        {"plain", "/opt/cards/Tarnvel", "/opt/cards/"},
        {"root", "/Tarnvel", "/"},
        {"a backslash is part of a name", "/opt/a\\b/Tarnvel", "/opt/a\\b/"},
        {"a colon is part of a name", "/opt/c:Tarnvel", "/opt/"},
        {"Cyrillic", "/home/игрок/Карты/Tarnvel", "/home/игрок/Карты/"},
#endif
};

} // namespace

TEST_CASE("ExtractFilePath keeps everything up to the last path delimiter")
{
    for (const Row &row : rows) {
        INFO("row: ", row.name);
        // CHECK, unlike REQUIRE, lets the loop go on after a mismatch, so one run reports every
        // failing row.
        CHECK(ExtractFilePath(row.fileName) == row.folder);
    }
}
