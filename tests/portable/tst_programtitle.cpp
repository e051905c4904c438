// The program title, taken from the executable's file name: it titles the
// error box and names the program to the desktop. On Windows the system
// lower-cases; elsewhere the test backend's lower case stands in for it.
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
        {"no folder", "TARNVEL", "Tarnvel"},
        {"empty", "", ""},
        {"upper case", "/opt/cards/TARNVEL", "Tarnvel"},
        {"lower case first letter kept", "/opt/cards/tarnvel", "tarnvel"},
        {"cut at the first dot", "/opt/cards/TarnVel.v2.bin", "Tarnvel"},
        {"dots in the folder do not count", "/opt/my.cards/Tarnvel", "Tarnvel"},
        {"a name that starts with a dot", "/opt/cards/.TARNVEL", ""},
        {"one letter", "/opt/T.exe", "T"},
        {"Cyrillic, lower-cased by the system", "/opt/Игры/ТАРНВЕЛ.EXE", "Тарнвел"},
        {"a first letter outside the basic plane stays whole", "/opt/\U0001D54BARNVEL.EXE",
         "\U0001D54Barnvel"},
        {"Ё and accented letters", "/opt/ЁЛКА-ÉTÉ.EXE", "Ёлка-été"},
#ifdef _WIN32
        {"backslashes", "C:\\Games\\TARNVEL.EXE", "Tarnvel"},
        {"dots in a backslashed folder", "C:\\my.games\\Tarnvel.exe", "Tarnvel"},
        {"drive-relative", "C:TARNVEL.EXE", "Tarnvel"},
        {"long path prefix", "\\\\?\\C:\\Games\\TARNVEL.EXE", "Tarnvel"},
        {"Cyrillic folder", "Z:\\home\\игрок\\Карты\\TARNVEL.EXE", "Tarnvel"},
#else
        {"a backslash is part of a name", "/opt/A\\B.bin", "A\\b"},
        {"a colon is part of a name", "/opt/C:TARNVEL", "C:tarnvel"},
#endif
};

} // namespace

TEST_CASE("TitleFromExecutable: the file name to its first dot, the rest of it in lower case")
{
    for (const Row &row : rows) {
        INFO("row: ", row.name);
        CHECK(TitleFromExecutable(row.path) == row.title);
    }
}
