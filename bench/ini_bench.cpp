// ini-bench: the settings file at its worst size, through the program's own
// TIniFile, next to the plainest way of touching every byte of it once.
//
//   ini-bench make FILE
//       Writes a 10 MiB INI file: 100,000 other sections, then [POS] with
//       Left=120 and Top=110.
//   ini-bench run FILE PAIRS
//       Alternates, PAIRS times, (A) one ReadInteger plus one WriteInteger of
//       POS/Left through TIniFile and (B) one plain copy of FILE: read it
//       whole, write it to a new file beside it, sync and rename that file
//       into place (the same durable replace the settings file gets).
//       Prints "ini_ms=... copy_ms=..." for each pair.

#include "platform/IniFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int OtherSections = 100000;
constexpr std::size_t FileSize = 10u * 1024 * 1024;

[[noreturn]] void fail(const std::string &message)
{
    std::fprintf(stderr, "ini-bench: %s\n", message.c_str());
    std::exit(2);
}

std::string readWhole(const std::string &path)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        fail("cannot open " + path);
    std::string content;
    char buffer[1 << 16];
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) != 0;) {
        if (n < 0)
            fail("cannot read " + path);
        content.append(buffer, std::size_t(n));
    }
    close(fd);
    return content;
}

void writeDurably(const std::string &path, const std::string &content)
{
    const std::string temporary = path + ".new";
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail("cannot create " + temporary);
    for (std::size_t done = 0; done < content.size();) {
        const ssize_t n = write(fd, content.data() + done, content.size() - done);
        if (n < 0)
            fail("cannot write " + temporary);
        done += std::size_t(n);
    }
    if (fsync(fd) != 0 || close(fd) != 0 || rename(temporary.c_str(), path.c_str()) != 0)
        fail("cannot replace " + path);
}

std::string makeContent()
{
    const std::size_t tail = std::string("[POS]\nLeft=120\nTop=110\n").size();
    const std::size_t perSection = (FileSize - tail) / OtherSections;
    const std::size_t longer = (FileSize - tail) % OtherSections; // sections one byte longer
    std::string content;
    content.reserve(FileSize);
    char head[128];
    for (int i = 1; i <= OtherSections; ++i) {
        const int n = std::snprintf(head, sizeof head, "[Window%06d]\nLeft=%d\nTop=%d\nState=normal\nNote=", i,
                                    (i * 37) % 1600, (i * 91) % 1200);
        std::string section(head, std::size_t(n));
        section.append(perSection + (std::size_t(i) <= longer) - section.size() - 1, 'x');
        section.push_back('\n');
        content += section;
    }
    content += "[POS]\nLeft=120\nTop=110\n";
    return content;
}

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

} // namespace

int main(int argc, char *argv[])
{
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "make" && argc == 3) {
        writeDurably(argv[2], makeContent());
        return 0;
    }
    if (command != "run" || argc != 4)
        fail("usage: ini-bench make FILE | ini-bench run FILE PAIRS");
    const std::string path = argv[2];
    const std::string copyPath = path + ".copy";
    const int pairs = std::atoi(argv[3]);
    for (int pair = 0; pair < pairs; ++pair) {
        auto start = Clock::now();
        {
            TIniFile settings(path);
            const int left = settings.ReadInteger("POS", "Left", -1);
            // Alternates between two values of the same length, so the file
            // keeps its size from one pair to the next.
            settings.WriteInteger("POS", "Left", left == 120 ? 121 : 120);
            if (left != 120 && left != 121)
                fail("read Left=" + std::to_string(left) + " from " + path);
        }
        const double iniMs = msSince(start);

        start = Clock::now();
        writeDurably(copyPath, readWhole(path));
        const double copyMs = msSince(start);
        std::printf("ini_ms=%.3f copy_ms=%.3f\n", iniMs, copyMs);
        std::fflush(stdout);
    }
    unlink(copyPath.c_str());
    return 0;
}
