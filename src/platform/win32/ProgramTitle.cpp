// What the program title and the settings file's folder need from the
// system, without a window: lower case by the system's rules, and the
// executable's path.
#include "WideText.h"
#include "platform/Application.h"

#include <windows.h>

std::string SystemLowerCase(std::string_view text)
{
    std::wstring wide = win32::toWide(text);
    if (!wide.empty())
        CharLowerBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return win32::toUtf8(wide);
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
