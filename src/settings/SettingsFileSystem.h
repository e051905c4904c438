#pragma once
// The settings file's use of the file system, on the operating system's own
// calls: SettingsFileSystemPosix.cpp or SettingsFileSystemWindows.cpp, as
// CMake chooses. Paths are UTF-8. Every failure comes with a reason for the
// log.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// A file opened for reading from its start, a block at a time.
class SettingsInputFile
{
public:
    enum class State {
        Open,
        Missing,  // no such file, or a symbolic link to nothing
        NotAFile, // a folder or a device is in its place
        Failed,   // it is there but cannot be opened; see error()
    };

    // Opens the file at `path`, following symbolic links.
    explicit SettingsInputFile(const std::string &path);
    ~SettingsInputFile();
    SettingsInputFile(const SettingsInputFile &) = delete;
    SettingsInputFile &operator=(const SettingsInputFile &) = delete;

    State state() const { return m_state; }
    // The size when it was opened; another program may change it meanwhile.
    std::uint64_t size() const { return m_size; }
    // Reads up to `capacity` bytes into `buffer`: the count, 0 at the end of
    // the file, nothing on failure.
    std::optional<std::size_t> read(char *buffer, std::size_t capacity);
    // Why opening or the last read failed.
    const std::string &error() const { return m_error; }

private:
    std::intptr_t m_handle = -1; // file descriptor, or Windows file handle
    State m_state = State::Failed;
    std::uint64_t m_size = 0;
    std::string m_error;
};

// Replaces the content of the file at `path` with `content`, never leaving a
// mix of old and new: the content goes to a temporary file in the same folder,
// is flushed to the disk, and that file is renamed over the old one, which
// keeps its permissions. A symbolic link is followed and its target replaced.
// Only when no file can be made in the folder but the file itself is
// writable, it is rewritten in place. False with `reason` set on any failure,
// a folder or a read-only file in the file's place included.
bool replaceSettingsFile(const std::string &path, std::string_view content, std::string &reason);
