#include "IniFile.h"

#include "IntegerText.h"
#include "ProfileFile.h"
#include "ProfileText.h"

#include <utility>

namespace {
// Lines of a file the program starts end as the system's own text files do:
// CR LF on Windows, as its private-profile functions write them.
#ifdef _WIN32
constexpr std::string_view SystemLineEnding = "\r\n";
#else
constexpr std::string_view SystemLineEnding = "\n";
#endif
} // namespace

TIniFile::TIniFile(std::string fileName)
    : m_fileName(std::move(fileName))
{ }

int TIniFile::ReadInteger(std::string_view section, std::string_view key, int defaultValue) const
{
    const std::string text = readProfileFileString(m_fileName, section, key);
    return parseInteger(text).value_or(defaultValue);
}

void TIniFile::WriteInteger(std::string_view section, std::string_view key, int value)
{
    std::optional<std::string> content = readProfileFileForUpdate(m_fileName);
    if (content)
        updateProfileString(*content, section, key, formatInteger(value), SystemLineEnding);
    if (!content || !writeProfileFile(m_fileName, *content))
        throw EIniFileException("Unable to write to " + m_fileName);
}
