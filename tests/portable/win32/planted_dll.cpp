// A DLL that stands in for a system DLL placed beside an executable: when
// anything loads it, it leaves a marker file next to itself, and does
// nothing else. Plain Win32 calls only, so it loads wherever it is found.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason != DLL_PROCESS_ATTACH)
        return TRUE;
    wchar_t path[MAX_PATH + 32] = {};
    const DWORD length = GetModuleFileNameW(self, path, MAX_PATH);
    DWORD folderEnd = 0; // after the last delimiter
    for (DWORD i = 0; i < length; ++i) {
        if (path[i] == L'\\' || path[i] == L'/')
            folderEnd = i + 1;
    }
    lstrcpyW(path + folderEnd, L"planted-dll-loaded");
    const HANDLE marker = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker != INVALID_HANDLE_VALUE)
        CloseHandle(marker);
    return TRUE;
}
