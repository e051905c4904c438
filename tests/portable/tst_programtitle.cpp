// The Windows program's title, taken from its executable's file name: it
// titles the error box.
#include "platform/Application.h"

#include <doctest.h>

#include <string_view>

namespace {

struct Row
{
    const char *name;
    std::string_view path;
    std::string_view title;
};

const Row rows[] = {
        {"plain", "C:\\Games\\Tarnvel.exe", "Tarnvel"},
        {"upper case", "C:\\Games\\TARNVEL.EXE", "Tarnvel"},
        {"lower case first letter kept", "C:\\Games\\tarnvel.exe", "tarnvel"},
        {"cut at the first dot", "C:\\Games\\TarnVel.v2.exe", "Tarnvel"},
        {"dots in the folder do not count", "C:\\my.games\\Tarnvel.exe", "Tarnvel"},
        {"forward slashes", "C:/Games/TARNVEL.EXE", "Tarnvel"},
        {"drive-relative", "C:TARNVEL.EXE", "Tarnvel"},
        {"long path prefix", "\\\\?\\C:\\Games\\TARNVEL.EXE", "Tarnvel"},
        {"no extension", "C:\\Games\\TARNVEL", "Tarnvel"},
        {"one letter", "C:\\T.exe", "T"},
        {"Cyrillic, lower-cased by the system", "C:\\Игры\\ТАРНВЕЛ.EXE", "Тарнвел"},
        {"Cyrillic folder", "Z:\\home\\игрок\\Карты\\TARNVEL.EXE", "Tarnvel"},
        {"a first letter outside the basic plane stays whole", "C:\\\U0001D54BARNVEL.EXE",
         "\U0001D54Barnvel"},
        {"Ё and accented letters", "C:\\ЁЛКА-ÉTÉ.EXE", "Ёлка-été"},
};

} // namespace

TEST_CASE("TitleFromExecutable: the file name to its first dot, the rest of it in lower case")
{
    for (const Row &row : rows) {
        INFO("row: ", row.name);
        CHECK(TitleFromExecutable(row.path) == row.title);
    }
}
