/*
 * Splits a file name at its last delimiter purely as text, without consulting the file system.
 */
#include "Paths.h"

namespace {
#ifdef _WIN32
constexpr std::string_view PathDelimiters = "\\/:";
#else
constexpr std::string_view PathDelimiters = "/";
#endif
} // namespace

std::string ExtractFilePath(std::string_view fileName)
{
    const std::size_t last = fileName.find_last_of(PathDelimiters);
    // The delimiter stays with the folder: "/a/b" gives "/a/" here and "b" from ExtractFileName.
    return last == std::string_view::npos ? std::string()
                                          : std::string(fileName.substr(0, last + 1));
}

std::string ExtractFileName(std::string_view fileName)
{
    const std::size_t last = fileName.find_last_of(PathDelimiters);
    return std::string(last == std::string_view::npos ? fileName : fileName.substr(last + 1));
}
