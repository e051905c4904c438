// The settings-file object against real files.
#include "ForkedRun.h"
#include "TestFiles.h"
#include "settings/IniFile.h"

#include <doctest.h>

#include <algorithm>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// Every name in a folder, sorted.
std::vector<std::string> namesIn(const fs::path &folder)
{
    std::vector<std::string> names;
#ifdef _WIN32
    // The C runtime's folder listing stops at 260 characters; the system's
    // own does not, given the "\\?\" prefix.
    const std::wstring pattern =
            L"\\\\?\\" + fs::absolute(folder).make_preferred().wstring() + L"\\*";
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return {"<cannot list " + utf8Path(folder) + ">"};
    do {
        const std::wstring name = found.cFileName;
        if (name != L"." && name != L"..")
            names.push_back(utf8Path(fs::path(name)));
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
#else
    for (const fs::directory_entry &entry : fs::directory_iterator(folder))
        names.push_back(utf8Path(entry.path().filename()));
#endif
    std::sort(names.begin(), names.end());
    return names;
}

bool startsWith(const std::string &text, const std::string &start)
{
    return text.compare(0, start.size(), start) == 0;
}

// What the system says when a folder on the way is missing.
#ifdef _WIN32
const std::string kNoSuchFolder = "(error 3)"; // ERROR_PATH_NOT_FOUND, in any language
#else
const std::string kNoSuchFolder = "No such file or directory";
#endif

// How the lines of a file the program starts end: as the system's own text
// files do.
#ifdef _WIN32
const std::string kNewLine = "\r\n";
#else
const std::string kNewLine = "\n";
#endif

// The bytes of a file of those lines, each with its line ending.
std::string lines(std::initializer_list<std::string> each)
{
    std::string text;
    for (const std::string &line : each)
        text += line + kNewLine;
    return text;
}

// What a user sees of the file at `path`: the Left read from it (default
// 100), then what came of saving Left=2, "saved" or "refused: " and the log.
std::string readThenSave(const std::string &path)
{
    std::string outcome = "read " + std::to_string(TIniFile(path).ReadInteger("POS", "Left", 100));
    const CapturedSettingsLog log;
    try {
        TIniFile(path).WriteInteger("POS", "Left", 2);
        return outcome + "; saved";
    } catch (const EIniFileException &) {
        outcome += "; refused:";
    }
    for (const std::string &message : log.messages())
        outcome += " " + message;
    return outcome;
}

// The same as a user whose writes the permissions limit: on Linux nobody
// when the test runs as root, in a child process that is given up on (and
// "<blocked>" said) when it hangs.
std::string readThenSaveAsUnprivilegedUser(const std::string &path)
{
#ifdef _WIN32
    return readThenSave(path);
#else
    return runForked(RunAs::UnprivilegedUser, [&path] { return readThenSave(path); })
            .value_or("<blocked>");
#endif
}

#ifndef _WIN32
void givePathsToUnprivilegedUser(std::initializer_list<fs::path> paths)
{
    for (const fs::path &each : paths)
        giveToUnprivilegedUser(each.string());
}
#endif

struct Fixture
{
    TemporaryFolder folder;
    std::string path = folder.file("Tarnvel.ini");
};

} // namespace

TEST_CASE_FIXTURE(Fixture, "a new file is written and read back")
{
    TIniFile ini(path);
    CHECK(!fs::exists(pathFromUtf8(path))); // creating the object touches nothing

    ini.WriteInteger("POS", "Left", -300);
    ini.WriteInteger("POS", "Top", 2147483647);
    CHECK(readFileBytes(pathFromUtf8(path)) == lines({"[POS]", "Left=-300", "Top=2147483647"}));
    CHECK(ini.ReadInteger("POS", "Left", 100) == -300);
    CHECK(ini.ReadInteger("pos", "TOP", 100) == 2147483647);

    ini.WriteInteger("POS", "Left", -2147483647 - 1);
    CHECK(ini.ReadInteger("POS", "Left", 100) == -2147483647 - 1);
    CHECK(readFileBytes(pathFromUtf8(path))
          == lines({"[POS]", "Left=-2147483648", "Top=2147483647"}));
}

TEST_CASE_FIXTURE(Fixture, "a missing file gives the defaults")
{
    const TIniFile missing(path);
    CHECK(missing.ReadInteger("POS", "Left", 100) == 100);
    CHECK(!fs::exists(pathFromUtf8(path)));

    const TIniFile folderInstead(utf8Path(folder.path()));
    CHECK(folderInstead.ReadInteger("POS", "Left", 7) == 7);

#ifndef _WIN32 // a symbolic link needs a privilege on Windows
    fs::create_symlink(folder.path() / "nowhere.ini", pathFromUtf8(path));
    CHECK(missing.ReadInteger("POS", "Left", 100) == 100);
#endif
}

// The file's text (blanks and quotes removed) must be a whole integer.
TEST_CASE_FIXTURE(Fixture, "value text is read strictly")
{
    const struct
    {
        const char *name;
        std::string value;
        int expected;
    } rows[] = {
            {"hex", "$20", 32},
            {"hex pattern", "$FFFFFFFF", -1},
            {"quoted", "\"0x20\"", 32},
            {"blanks around value", "  -5  ", -5},
            {"empty", "", 100},
            {"garbage", "12abc", 100},
            {"out of range", "2147483648", 100},
    };
    for (const auto &row : rows) {
        INFO("row: ", row.name);
        REQUIRE(writeFileBytes(pathFromUtf8(path), "[POS]\r\nLeft=" + row.value + "\r\n"));
        CHECK(TIniFile(path).ReadInteger("POS", "Left", 100) == row.expected);
    }
}

// Nothing is cached: another writer's change shows in the next read, and a
// write does not bring back values from an earlier read.
TEST_CASE_FIXTURE(Fixture, "each call goes to the file")
{
    TIniFile ini(path);
    ini.WriteInteger("POS", "Left", 1);
    CHECK(ini.ReadInteger("POS", "Left", 100) == 1);

    REQUIRE(writeFileBytes(pathFromUtf8(path), "[POS]\nLeft=2\nTop=3\n"));
    CHECK(ini.ReadInteger("POS", "Left", 100) == 2);
    ini.WriteInteger("POS", "Left", 4);
    CHECK(readFileBytes(pathFromUtf8(path)) == "[POS]\nLeft=4\nTop=3\n");
}

TEST_CASE_FIXTURE(Fixture, "other content is kept")
{
    REQUIRE(writeFileBytes(pathFromUtf8(path),
                           "\xEF\xBB\xBF; settings\r\n[Other]\r\nLeft=1\r\n\r\n"
                           "[pos]\r\n top = 5 \r\n[Tail]\r\nz"));
    TIniFile ini(path);
    ini.WriteInteger("POS", "Left", 10);
    ini.WriteInteger("POS", "Top", 20);
    CHECK(readFileBytes(pathFromUtf8(path))
          == "\xEF\xBB\xBF; settings\r\n[Other]\r\nLeft=1\r\n\r\n[pos]\r\n top "
             "=20\r\nLeft=10\r\n[Tail]\r\nz");
}

// A folder where the file should be cannot be written: the error names the
// path, the log says why, and the folder is left as it was.
TEST_CASE_FIXTURE(Fixture, "a folder in place of the file fails")
{
    REQUIRE(fs::create_directory(pathFromUtf8(path)));
    REQUIRE(writeFileBytes(pathFromUtf8(path) / "inside", "keep"));
    TIniFile ini(path);
    const CapturedSettingsLog log;
    CHECK_THROWS_WITH_AS(ini.WriteInteger("POS", "Left", 1), ("Unable to write to " + path).c_str(),
                         EIniFileException);
    CHECK(log.messages()
          == std::vector<std::string>{"Settings file " + path
                                      + " not saved: cannot read it first: not a file"});
    CHECK(fs::is_directory(pathFromUtf8(path)));
    CHECK(namesIn(pathFromUtf8(path)) == std::vector<std::string>{"inside"});
    CHECK(namesIn(folder.path()) == std::vector<std::string>{"Tarnvel.ini"});
}

TEST_CASE_FIXTURE(Fixture, "a missing folder fails with the reason in the log")
{
    const std::string inMissingFolder = folder.file("no/such/folder/Tarnvel.ini");
    TIniFile ini(inMissingFolder);
    const CapturedSettingsLog log;
    CHECK_THROWS_WITH_AS(ini.WriteInteger("POS", "Top", 1),
                         ("Unable to write to " + inMissingFolder).c_str(), EIniFileException);
    // The log has the reason the user is not shown.
    REQUIRE(log.messages().size() == 1);
    const std::string &message = log.messages().front();
    INFO(message);
    CHECK(startsWith(message, "Settings file " + inMissingFolder + " not saved: "));
    CHECK(message.find(kNoSuchFolder) != std::string::npos);
    CHECK(!fs::exists(folder.path() / "no"));
}

// Beyond Windows' old 260-character limit, with letters outside ASCII on the
// way: the path reaches the system intact.
TEST_CASE_FIXTURE(Fixture, "a long path with letters outside ASCII")
{
    fs::path deep = folder.path();
    for (int level = 0; level < 6; ++level)
        deep /= pathFromUtf8("Настройки игрока " + std::to_string(level) + std::string(40, 'x'));
    REQUIRE(fs::create_directories(deep));
    const std::string longPath = utf8Path(deep / "Tarnvel.ini");
    REQUIRE(longPath.size() > 300);

    TIniFile ini(longPath);
    ini.WriteInteger("POS", "Left", -300);
    ini.WriteInteger("POS", "Top", 42);
    CHECK(readFileBytes(deep / "Tarnvel.ini") == lines({"[POS]", "Left=-300", "Top=42"}));
    CHECK(ini.ReadInteger("POS", "Left", 100) == -300);
    CHECK(namesIn(deep) == std::vector<std::string>{"Tarnvel.ini"});
}

// A file that is there but cannot be read is not replaced by one holding
// the position alone: everything else in it would be lost.
TEST_CASE_FIXTURE(Fixture, "a file that cannot be read is left as it is")
{
    const std::string content = "[Other]\nName=keep me\n[POS]\nLeft=1\n";
    REQUIRE(writeFileBytes(pathFromUtf8(path), content));
#ifdef _WIN32
    // Held open with no sharing for reading, as another program may.
    const HANDLE holder = ::CreateFileW(pathFromUtf8(path).c_str(), GENERIC_READ,
                                        FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    REQUIRE(holder != INVALID_HANDLE_VALUE);
    const std::string outcome = readThenSaveAsUnprivilegedUser(path);
    ::CloseHandle(holder);
#else
    // Writable but not readable: only the guard stops the save.
    givePathsToUnprivilegedUser({folder.path(), pathFromUtf8(path)});
    REQUIRE(::chmod(path.c_str(), 0200) == 0);
    const std::string outcome = readThenSaveAsUnprivilegedUser(path);
    REQUIRE(::chmod(path.c_str(), 0600) == 0);
#endif
    INFO(outcome);
    CHECK(startsWith(outcome,
                     "read 100; refused: Settings file " + path
                             + " not saved: cannot read it first: "));
    CHECK(readFileBytes(pathFromUtf8(path)) == content);
    CHECK(namesIn(folder.path()) == std::vector<std::string>{"Tarnvel.ini"});
}

// A file made read-only is not replaced behind its owner's back, though a
// new file could be renamed over it.
TEST_CASE_FIXTURE(Fixture, "a read-only file is left as it is")
{
    REQUIRE(writeFileBytes(pathFromUtf8(path), "[POS]\nLeft=1\n"));
#ifndef _WIN32
    givePathsToUnprivilegedUser({folder.path(), pathFromUtf8(path)});
#endif
    fs::permissions(pathFromUtf8(path),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
#ifdef _WIN32
    REQUIRE((::GetFileAttributesW(pathFromUtf8(path).c_str()) & FILE_ATTRIBUTE_READONLY) != 0);
#endif
    const std::string outcome = readThenSaveAsUnprivilegedUser(path);
    INFO(outcome);
    CHECK(startsWith(outcome,
                     "read 1; refused: Settings file " + path
                             + " not saved: the file is not writable: "));
    CHECK(readFileBytes(pathFromUtf8(path)) == "[POS]\nLeft=1\n");
    CHECK(namesIn(folder.path()) == std::vector<std::string>{"Tarnvel.ini"});
}

#ifndef _WIN32 // POSIX permission bits and symbolic links

TEST_CASE_FIXTURE(Fixture, "permissions are kept")
{
    REQUIRE(writeFileBytes(pathFromUtf8(path), "[POS]\nLeft=1\n"));
    REQUIRE(::chmod(path.c_str(), 0640) == 0);
    TIniFile(path).WriteInteger("POS", "Left", 2);
    struct stat info
    { };
    REQUIRE(::stat(path.c_str(), &info) == 0);
    CHECK((info.st_mode & 07777) == 0640);
    CHECK(readFileBytes(pathFromUtf8(path)) == "[POS]\nLeft=2\n");
}

// A new file gets the usual permissions for the user's umask, not those of a
// private temporary file.
TEST_CASE_FIXTURE(Fixture, "a new file follows the umask")
{
    const mode_t oldMask = ::umask(022);
    TIniFile(path).WriteInteger("POS", "Left", 2);
    ::umask(oldMask);
    struct stat info
    { };
    REQUIRE(::stat(path.c_str(), &info) == 0);
    CHECK((info.st_mode & 07777) == 0644);
}

TEST_CASE_FIXTURE(Fixture, "a symbolic link's target is updated")
{
    const fs::path target = folder.path() / "real.ini";
    REQUIRE(writeFileBytes(target, "[POS]\nLeft=1\n"));
    fs::create_symlink(target, pathFromUtf8(path));

    TIniFile ini(path);
    ini.WriteInteger("POS", "Left", 5);
    CHECK(fs::is_symlink(pathFromUtf8(path)));
    CHECK(fs::read_symlink(pathFromUtf8(path)) == target);
    CHECK(readFileBytes(target) == "[POS]\nLeft=5\n");
    CHECK(ini.ReadInteger("POS", "Left", 100) == 5);
}

// A folder the user may not write takes no new file, but a file in it the
// user may write is rewritten where it is.
TEST_CASE_FIXTURE(Fixture, "a read-only folder")
{
    givePathsToUnprivilegedUser({folder.path()});
    REQUIRE(::chmod(folder.path().c_str(), 0555) == 0);
    const std::string refused = readThenSaveAsUnprivilegedUser(path);
    CHECK(startsWith(refused, "read 100; refused: Settings file " + path + " not saved: "));
    CHECK(namesIn(folder.path()).empty());

    REQUIRE(::chmod(folder.path().c_str(), 0755) == 0);
    REQUIRE(writeFileBytes(pathFromUtf8(path), "[Other]\nx=1\n[POS]\nLeft=1\n"));
    givePathsToUnprivilegedUser({pathFromUtf8(path)});
    REQUIRE(::chmod(folder.path().c_str(), 0555) == 0);
    CHECK(readThenSaveAsUnprivilegedUser(path) == "read 1; saved");
    REQUIRE(::chmod(folder.path().c_str(), 0755) == 0);
    CHECK(readFileBytes(pathFromUtf8(path)) == "[Other]\nx=1\n[POS]\nLeft=2\n");
    CHECK(namesIn(folder.path()) == std::vector<std::string>{"Tarnvel.ini"});
}

// What is not a file in the file's place gives the defaults and takes no
// save, and nothing blocks: a FIFO without a writer hangs an open that waits
// for one.
TEST_CASE_FIXTURE(Fixture, "a FIFO, a device or a link loop in place of the file")
{
    const std::string notAFile = "read 100; refused: Settings file " + path
            + " not saved: cannot read it first: not a file";
    SUBCASE("FIFO")
    {
        REQUIRE(::mkfifo(path.c_str(), 0666) == 0);
        CHECK(readThenSaveAsUnprivilegedUser(path) == notAFile);
        CHECK(fs::is_fifo(pathFromUtf8(path)));
        CHECK(namesIn(folder.path()) == std::vector<std::string>{"Tarnvel.ini"});
    }
    SUBCASE("link to /dev/null")
    {
        fs::create_symlink("/dev/null", pathFromUtf8(path));
        CHECK(readThenSaveAsUnprivilegedUser(path) == notAFile);
        CHECK(fs::is_character_file("/dev/null"));
        CHECK(namesIn(folder.path()) == std::vector<std::string>{"Tarnvel.ini"});
    }
    SUBCASE("symbolic link loop")
    {
        fs::create_symlink("loop.ini", pathFromUtf8(path));
        fs::create_symlink("Tarnvel.ini", folder.path() / "loop.ini");
        const std::string outcome = readThenSaveAsUnprivilegedUser(path);
        INFO(outcome);
        CHECK(startsWith(outcome,
                         "read 100; refused: Settings file " + path
                                 + " not saved: cannot read it first: "));
        CHECK(fs::read_symlink(pathFromUtf8(path)) == "loop.ini");
        CHECK(fs::read_symlink(folder.path() / "loop.ini") == "Tarnvel.ini");
        CHECK(namesIn(folder.path()) == std::vector<std::string>{"Tarnvel.ini", "loop.ini"});
    }
}

#endif
