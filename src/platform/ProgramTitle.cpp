// The program title, from the executable's file name.
#include "Application.h"
#include "Paths.h"

#include <algorithm>

namespace {

// The length in bytes of the UTF-8 character that starts with lead.
std::size_t characterLength(unsigned char lead)
{
    if (lead >= 0xF0)
        return 4;
    if (lead >= 0xE0)
        return 3;
    if (lead >= 0xC0)
        return 2;
    return 1;
}

} // namespace

std::string TitleFromExecutable(std::string_view executablePath)
{
    std::string name = ExtractFileName(executablePath);
    name.erase(std::min(name.find('.'), name.size()));
    if (name.empty())
        return name;
    // The first character as it is, the rest by the system's rules.
    const std::size_t first =
            std::min(characterLength(static_cast<unsigned char>(name[0])), name.size());
    return name.substr(0, first) + SystemLowerCase(std::string_view(name).substr(first));
}
