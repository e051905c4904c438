#pragma once
// File names as the platform spells them.
#include <string>
#include <string_view>

// The folder part of a full file name: everything up to and including its
// last path delimiter ("/" here; "\", "/" or the drive's ":" on Windows),
// or "" when it has none.
std::string ExtractFilePath(std::string_view fileName);

// The file name without its folder: everything after the last path
// delimiter, or all of it when it has none.
std::string ExtractFileName(std::string_view fileName);
