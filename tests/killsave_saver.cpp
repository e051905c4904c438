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

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: killsave_saver <settings file> <first value>\n");
        return 2;
    }
    TIniFile ini(argv[1]);
    int n = std::atoi(argv[2]);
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
