// Helper of tst_killsave: saves the window position over and over until it is
// killed.
//
//     killsave_saver <settings file> <first value>
//
// For n = first value, first value + 1, ...: writes "Left" = n, then
// "Top" = -n, in section "POS", each with its own TIniFile::WriteInteger call.
// Prints "saved" once, when the first pair is written. A failed write ends
// the program with exit code 1 and the error on stderr.
#include "settings/IniFile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

int saveUntilKilled(const std::string &path, int n)
{
    TIniFile ini(path);
    try {
        ini.WriteInteger("POS", "Left", n);
        ini.WriteInteger("POS", "Top", -n);
        std::printf("saved\n");
        std::fflush(stdout);
        for (++n;; ++n) {
            ini.WriteInteger("POS", "Left", n);
            ini.WriteInteger("POS", "Top", -n);
        }
    } catch (const EIniFileException &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
}

} // namespace

#ifdef _WIN32
// The path as UTF-8, whatever the system's code page.
int wmain(int argc, wchar_t **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: killsave_saver <settings file> <first value>\n");
        return 2;
    }
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, nullptr, 0, nullptr, nullptr);
    std::string path(static_cast<std::size_t>(size > 0 ? size : 1), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, path.data(), size, nullptr, nullptr);
    path.resize(path.size() - 1); // the terminating NUL
    return saveUntilKilled(path, static_cast<int>(std::wcstol(argv[2], nullptr, 10)));
}
#else
int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: killsave_saver <settings file> <first value>\n");
        return 2;
    }
    return saveUntilKilled(argv[1], std::atoi(argv[2]));
}
#endif
