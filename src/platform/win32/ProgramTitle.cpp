// The program title and the executable's path, which need no window.
#include "WideText.h"
#include "platform/Application.h"

#include <windows.h>

#include <algorithm>

std::string TitleFromExecutable(std::string_view executablePath)
{
    std::wstring name = win32::toWide(executablePath);
    // The file name: after the last folder or drive delimiter.
    const std::size_t delimiter = name.find_last_of(L"\\/:");
    if (delimiter != std::wstring::npos)
        name.erase(0, delimiter + 1);
    name.erase(std::min(name.find(L'.'), name.size()));
    // The first character as it is (both halves of a surrogate pair), the
    // rest in lower case by the system's own rules, Cyrillic included.
    const std::size_t first = name.size() > 1 && IS_HIGH_SURROGATE(name[0]) ? 2 : 1;
    if (name.size() > first)
        CharLowerBuffW(name.data() + first, static_cast<DWORD>(name.size() - first));
    return win32::toUtf8(name);
}

std::string TApplication::ExeName()
{
    // Paths may be longer than MAX_PATH: grow the buffer until the name fits.
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
                GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            return win32::toUtf8(path);
        }
        path.resize(path.size() * 2);
    }
}
