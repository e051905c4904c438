#include "ProfileFile.h"
#include "ProfileText.h"
#include "SettingsFileSystem.h"
#include "SettingsLog.h"

#include <memory>

namespace {

// Files are read a block at a time. The block is not zero-filled: only the
// part a read fills is touched, so reading a small file leaves no 64 KiB of
// touched heap behind in the program's resident memory.
constexpr std::size_t BlockSize = 64 * 1024;

// The user is only told that the file could not be written; the reason goes
// to the log, so that a failed save can be looked into.
void logFailedSave(const std::string &path, std::string_view reason)
{
    logSettingsMessage("Settings file " + path + " not saved: " + std::string(reason));
}

// A save that cannot start, because the content to keep cannot be read.
std::nullopt_t logFailedReadForUpdate(const std::string &path, std::string_view reason)
{
    logFailedSave(path, "cannot read it first: " + std::string(reason));
    return std::nullopt;
}

} // namespace

std::optional<std::string> readProfileFileForUpdate(const std::string &path)
{
    SettingsInputFile file(path);
    switch (file.state()) {
    case SettingsInputFile::State::Missing:
        return std::string();
    case SettingsInputFile::State::NotAFile:
        return logFailedReadForUpdate(path, "not a file");
    case SettingsInputFile::State::Failed:
        return logFailedReadForUpdate(path, file.error());
    case SettingsInputFile::State::Open:
        break;
    }
    // Into the string that is edited and written back, with room for the
    // line or two a write may add: a large file is held once. The blocks are
    // appended rather than read into a zero-filled string, which would touch
    // every byte one more time; a file that grew meanwhile is read to its end.
    std::string content;
    content.reserve(static_cast<std::size_t>(file.size()) + 1024);
    const auto block = std::make_unique_for_overwrite<char[]>(BlockSize);
    for (;;) {
        const std::optional<std::size_t> size = file.read(block.get(), BlockSize);
        if (!size)
            return logFailedReadForUpdate(path, file.error());
        if (*size == 0)
            break;
        content.append(block.get(), *size);
    }
    return content;
}

std::string readProfileFileString(const std::string &path, std::string_view section,
                                  std::string_view key)
{
    SettingsInputFile file(path);
    if (file.state() != SettingsInputFile::State::Open)
        return {};
    const auto block = std::make_unique_for_overwrite<char[]>(BlockSize);
    bool failed = false;
    const auto nextBlock = [&]() -> std::string_view {
        const std::optional<std::size_t> size = file.read(block.get(), BlockSize);
        failed = !size;
        return failed ? std::string_view() : std::string_view(block.get(), *size);
    };
    std::string value = readProfileStringFrom(nextBlock, section, key);
    return failed ? std::string() : value;
}

bool writeProfileFile(const std::string &path, const std::string &content)
{
    std::string reason;
    if (!replaceSettingsFile(path, content, reason)) {
        logFailedSave(path, reason);
        return false;
    }
    return true;
}
