#pragma once
// File names as the platform spells them.
#include <string>
#include <string_view>

// The folder part of a full file name: everything up to and including its
// last path delimiter ("/" here; "\", "/" or the drive's ":" on Windows),
// or "" when it has none.
std::string ExtractFilePath(std::string_view fileName);
