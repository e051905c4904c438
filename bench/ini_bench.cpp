// ini-bench: the settings file at its worst size, through the program's own
// TIniFile, next to the plainest way of touching every byte of it once.
//
//   ini-bench make FILE
//       Writes a 10 MiB INI file: 100,000 other sections, then [POS] with
//       Left=120 and Top=110.
//   ini-bench ini FILE
//       One ReadInteger plus one WriteInteger of POS/Left through TIniFile
//       (the value alternates between 120 and 121, so the size stays).
//   ini-bench copy FILE
//       One plain copy of FILE: read it whole, write it to a new file beside
//       it, sync, and rename that over FILE.copy (the same durable replace
//       the settings file gets).
//
// Each prints "ms=..." for its operation alone. Run one operation per
// process, as the program does at its first activation and at closing: in
// a fresh process every large buffer is fresh memory, which a loop inside
// one process would hide by reusing the memory of the round before.

#include "settings/IniFile.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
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
    struct stat info
    { };
    if (fd < 0 || fstat(fd, &info) != 0)
        fail("cannot open " + path);
    std::string content(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < content.size()) {
        const ssize_t n = read(fd, content.data() + done, content.size() - done);
        if (n <= 0)
            fail("cannot read " + path);
        done += static_cast<std::size_t>(n);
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
        const int n = std::snprintf(head, sizeof head,
                                    "[Window%06d]\nLeft=%d\nTop=%d\nState=normal\nNote=", i,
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
    const std::string command = argc == 3 ? argv[1] : "";
    const std::string path = argc == 3 ? argv[2] : "";
    if (command == "make") {
        writeDurably(path, makeContent());
        return 0;
    }
    const auto start = Clock::now();
    if (command == "ini") {
        TIniFile settings(path);
        const int left = settings.ReadInteger("POS", "Left", -1);
        settings.WriteInteger("POS", "Left", left == 120 ? 121 : 120);
        if (left != 120 && left != 121)
            fail("read Left=" + std::to_string(left) + " from " + path);
    } else if (command == "copy") {
        writeDurably(path + ".copy", readWhole(path));
    } else {
        fail("usage: ini-bench make|ini|copy FILE");
    }
    std::printf("ms=%.3f\n", msSince(start));
    return 0;
}
