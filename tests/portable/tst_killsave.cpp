// A process killed while it saves the window position must never leave a
// broken settings file: after every kill the file is exactly the old content
// or a new complete one, and a kill leaves at most one (complete) temporary
// file behind. The kill is SIGKILL on Linux and TerminateProcess on Windows
// (under Wine, a SIGKILL of the process as well).
//
// The helper killsave_saver writes Left = n, then Top = -n, for n = 1, 2, ...
// in a loop until it is killed. Each round starts it again from the last
// value seen, waits until it has saved its first pair, kills it after a
// random delay, and checks the file. It is done for a file of plain bytes
// and for a UTF-16 one, which must stay UTF-16 through every kill.
// TARNVEL_KILLSAVE_ROUNDS sets the number of rounds of each (default 300).
#include "ChildProcess.h"
#include "TestFiles.h"

#include <doctest.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The settings file holding the position. Everything but the two numbers must
// come through every save byte for byte, including the missing final line
// ending.
std::string settingsWith(std::int64_t left, std::int64_t top)
{
    return "; Tarnvel settings, edited by hand\r\n"
           "[Other]\r\n"
           "Name=keep me\r\n"
           "Count=3\r\n"
           "\r\n"
           "[POS]\r\n"
           "Left="
            + std::to_string(left)
            + "\r\n"
              "Top="
            + std::to_string(top)
            + "\r\n"
              "; after the position\r\n"
              "[Tail]\r\n"
              "z=1";
}

struct Position
{
    std::int64_t left = 0;
    std::int64_t top = 0;
};

// The settings file is saved in the encoding it has: plain bytes, or UTF-16
// as Notepad writes it (little-endian, with its byte order mark).
enum class Encoding { Bytes, Utf16 };

std::string encoded(const std::string &text, Encoding encoding)
{
    if (encoding == Encoding::Bytes)
        return text;
    std::string bytes = "\xFF\xFE";
    for (const char c : text)
        bytes += std::string{c, '\0'};
    return bytes;
}

// The text of a file in the given encoding; nothing when it is not one (an
// odd byte count, a missing mark, a character the settings text never has).
std::optional<std::string> decoded(const std::string &bytes, Encoding encoding)
{
    if (encoding == Encoding::Bytes)
        return bytes;
    if (bytes.size() % 2 != 0 || bytes.compare(0, 2, "\xFF\xFE") != 0)
        return std::nullopt;
    std::string text;
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        if (bytes[i + 1] != '\0' || (bytes[i] & 0x80) != 0)
            return std::nullopt;
        text += bytes[i];
    }
    return text;
}

// The position in `content` when the content is the settings file whole
// with one; nothing for anything else.
std::optional<Position> wholeSettings(const std::string &bytes, Encoding encoding)
{
    const std::optional<std::string> text = decoded(bytes, encoding);
    if (!text)
        return std::nullopt;
    const std::string &content = *text;
    // Reads the number after `label`; the offset past it, npos when none.
    const auto numberAfter = [&](std::string_view label, std::size_t from, std::int64_t &value) {
        const std::size_t at = content.find(label, from);
        if (at == std::string::npos)
            return std::string::npos;
        const char *begin = content.data() + at + label.size();
        const auto [end, error] = std::from_chars(begin, content.data() + content.size(), value);
        return error == std::errc() ? static_cast<std::size_t>(end - content.data())
                                    : std::string::npos;
    };
    Position found;
    const std::size_t afterLeft = numberAfter("\r\nLeft=", 0, found.left);
    if (afterLeft == std::string::npos
        || numberAfter("\r\nTop=", afterLeft, found.top) == std::string::npos
        || content != settingsWith(found.left, found.top))
        return std::nullopt;
    return found;
}

// "Tarnvel.ini." and six letters or digits, the name of a finished
// temporary file.
bool isTemporaryName(const std::string &name)
{
    const std::string_view start = "Tarnvel.ini.";
    if (name.size() != start.size() + 6 || name.compare(0, start.size(), start) != 0)
        return false;
    return std::all_of(
            name.begin() + static_cast<std::ptrdiff_t>(start.size()), name.end(), [](char c) {
                return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            });
}

// The states a saver that started at `first` and got that first pair through
// can leave behind: a whole pair, possibly with the next "Left" written too.
bool canFollow(std::int64_t first, Position after)
{
    if (after.left >= first && after.top == -after.left)
        return true;
    return after.left > first && after.top == -(after.left - 1);
}

int roundsToRun()
{
    const char *text = std::getenv("TARNVEL_KILLSAVE_ROUNDS");
    const int rounds = text ? std::atoi(text) : 0;
    return rounds > 0 ? rounds : 300;
}

// The kill comes at a random moment within this time after the first save,
// spread over a few saves (one takes about 0.5 to 4 ms on Linux, several
// times that under Wine).
#ifdef _WIN32
constexpr int kKillWithinMicroseconds = 20000;
#else
constexpr int kKillWithinMicroseconds = 5000;
#endif

void killWhileSaving(Encoding encoding)
{
    const TemporaryFolder folder;
    const fs::path file = folder.path() / "Tarnvel.ini";
    REQUIRE(writeFileBytes(file, encoded(settingsWith(0, 0), encoding)));

    const std::string saver = programBeside(
#ifdef _WIN32
            "killsave_saver.exe"
#else
            "killsave_saver"
#endif
    );
    const int rounds = roundsToRun();
    Position current;
    int halfSaved = 0; // rounds that ended between a "Left" and its "Top"
    int leftovers = 0; // temporary files left by kills
    const fs::perms permissions = fs::status(file).permissions();
    std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> killDelay(0, kKillWithinMicroseconds - 1);
    const auto start = std::chrono::steady_clock::now();

    for (int round = 0; round < rounds; ++round) {
        INFO("round ", round);
        const std::int64_t first = current.left + 1;
        // Wine now and then fails a process start (CreateProcessW gave
        // ERROR_INTERNAL_ERROR once in about 2000 starts); starting is not
        // what this test is about, so a start is tried up to three times.
        std::optional<ChildProcess> started;
        for (int attempt = 0; attempt < 3; ++attempt) {
            started.emplace(saver, std::vector<std::string>{utf8Path(file), std::to_string(first)});
            if (started->started())
                break;
            MESSAGE("round ", round, ": the saver did not start: ", started->error());
        }
        ChildProcess &process = *started;
        REQUIRE_MESSAGE(process.started(), process.error());
        // It prints "saved" once its first pair is in the file; from then on
        // every moment is inside a save.
        const std::optional<std::string> line = process.readLine(std::chrono::seconds(30));
        REQUIRE_MESSAGE(line == "saved", "the saver did not save: ", process.error());

        // Not a wait for anything: the random delay is the moment of the kill.
        std::this_thread::sleep_for(std::chrono::microseconds(killDelay(random)));
        REQUIRE_MESSAGE(process.killAndWait(), "the saver ", process.error());

        const std::string content = readFileBytes(file);
        const std::optional<Position> found = wholeSettings(content, encoding);
        REQUIRE_MESSAGE(found, "file:\n", content);
        REQUIRE_MESSAGE(canFollow(first, *found), "(", found->left, ", ", found->top,
                        ") cannot follow (", current.left, ", ", current.top, ")");
        if (found->top != -found->left)
            ++halfSaved;
        current = *found;

        // The file keeps its permissions whenever the kill came.
        REQUIRE(fs::status(file).permissions() == permissions);

        // A save writes a temporary file that has no name until it is
        // complete, names it beside the settings file ("Tarnvel.ini.XXXXXX")
        // and renames it over the file. A kill between those last two steps
        // leaves the named file behind; it is never partial. The program does
        // not delete such files, as it cannot tell them from a user's own, so
        // they are counted and cleared here: one kill may leave at most one.
        int left = 0;
        for (const fs::directory_entry &entry : fs::directory_iterator(folder.path())) {
            const std::string name = utf8Path(entry.path().filename());
            if (name == "Tarnvel.ini")
                continue;
            const std::string leftover = readFileBytes(entry.path());
            INFO("left behind: ", name, ", ", leftover.size(), " bytes:\n", leftover);
            CHECK(isTemporaryName(name));
            CHECK(wholeSettings(leftover, encoding));
            fs::remove(entry.path());
            ++left;
        }
        REQUIRE(left <= 1);
        leftovers += left;
    }

    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - start);
    MESSAGE(rounds, " rounds in ", elapsed.count(), " ms: ", halfSaved,
            " ended between Left and Top, last Left=", current.left, ", ", leftovers,
            " temporary files left behind");
    // Kills must land inside saves, not only between whole pairs.
    CHECK_MESSAGE(halfSaved >= rounds / 10, "too few kills came between Left and Top");
}

} // namespace

TEST_CASE("the file is always the old or the new content, whole")
{
    killWhileSaving(Encoding::Bytes);
}

TEST_CASE("a UTF-16 file is always the old or the new content, whole, in UTF-16")
{
    killWhileSaving(Encoding::Utf16);
}
