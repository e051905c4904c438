#pragma once
// The settings-file object: integer keys of an INI file, read and written
// straight from and to the file, with nothing kept in between.
#include "common/Exception.h"

#include <string>
#include <string_view>

// A settings-file key could not be written.
class EIniFileException : public Exception
{
public:
    using Exception::Exception;
};

class TIniFile
{
public:
    // Only records the path; the file is touched by each read and write.
    explicit TIniFile(std::string fileName);

    // The key's value, or defaultValue when the file, section or key is
    // missing or the value is not an integer.
    int ReadInteger(std::string_view section, std::string_view key, int defaultValue) const;

    // Stores the value as plain decimal, creating the file and section when
    // needed. Throws EIniFileException("Unable to write to <path>") on failure.
    void WriteInteger(std::string_view section, std::string_view key, int value);

private:
    std::string m_fileName;
};
