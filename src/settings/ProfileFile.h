#pragma once
// Whole-file reading and safe writing of a settings file.
#include <optional>
#include <string>
#include <string_view>

// readProfileString on the file's bytes, read a block at a time and only as
// far as needed: "" when the file, section or key is missing or the file
// cannot be read. A large file is never held in memory whole.
std::string readProfileFileString(const std::string &path, std::string_view section,
                                  std::string_view key);

// The file's bytes before an update: "" when the file does not exist yet (a
// dangling link counts as missing), nothing when it exists but cannot be read,
// so that a write never replaces content it could not see (the reason goes to
// the settings log, SettingsLog.h).
std::optional<std::string> readProfileFileForUpdate(const std::string &path);

// Replaces the file's content, never leaving it half-written: the new content
// goes to a temporary file beside it that is then renamed into place, keeping
// the file's permissions and following a symbolic link to its target. Only
// when the folder is not writable but the file is, it is rewritten in place.
// False on any failure, including a path that is a directory; the reason goes
// to the settings log.
bool writeProfileFile(const std::string &path, const std::string &content);
