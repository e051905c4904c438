#pragma once
// Files for the settings tests, the same on Linux and Windows: a private
// temporary folder, whole-file reads and writes, UTF-8 paths (what the
// settings functions take), and the settings log caught in place of stderr.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 text of a path, and a path from UTF-8 text.
std::string utf8Path(const std::filesystem::path &path);
std::filesystem::path pathFromUtf8(std::string_view text);

// The file's bytes, or "<unreadable>".
std::string readFileBytes(const std::filesystem::path &path);

// Replaces the file's bytes; false when it cannot be written.
bool writeFileBytes(const std::filesystem::path &path, std::string_view bytes);

// A new empty folder in the system's temporary folder, removed with all it
// holds when the object goes.
class TemporaryFolder
{
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder &) = delete;
    TemporaryFolder &operator=(const TemporaryFolder &) = delete;

    const std::filesystem::path &path() const { return m_path; }
    // The UTF-8 path of `name` inside the folder.
    std::string file(std::string_view name) const;

private:
    std::filesystem::path m_path;
};

// While it lives, the settings log's messages are kept here, not printed.
class CapturedSettingsLog
{
public:
    CapturedSettingsLog();
    ~CapturedSettingsLog();
    CapturedSettingsLog(const CapturedSettingsLog &) = delete;
    CapturedSettingsLog &operator=(const CapturedSettingsLog &) = delete;

    const std::vector<std::string> &messages() const { return m_messages; }

private:
    std::vector<std::string> m_messages;
};
