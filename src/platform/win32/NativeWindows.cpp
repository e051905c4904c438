/*
 * Passes class registration and window creation straight to Windows; a refusal comes back as zero
 * or null, for the caller to check.
 */
#include "NativeWindows.h"

ATOM win32::registerWindowClass(const WNDCLASSEXW &windowClass)
{
    return RegisterClassExW(&windowClass);
}

HWND win32::createNativeWindow(DWORD exStyle, const wchar_t *className, const wchar_t *text,
                               DWORD style, int x, int y, int width, int height, HWND parent,
                               void *createParam)
{
    // The null after parent means no menu and, for a child window, identifier 0.
    return CreateWindowExW(exStyle, className, text, style, x, y, width, height, parent, nullptr,
                           GetModuleHandleW(nullptr), createParam);
}
