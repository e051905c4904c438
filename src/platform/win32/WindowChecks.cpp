/*
 * Turns failed window calls into exceptions that carry the system's error number, and keeps a live
 * count for each kind of GUI object. A successful creation raises the window count, and
 * controlWindowProc lowers it at WM_NCDESTROY.
 */
#include "NativeWindows.h"
#include "WideText.h"
#include "common/Exception.h"

#include <array>
#include <atomic>
#include <string>

namespace {

// "Unable to create the TarnvelForm window (system error 1407)".
[[noreturn]] void raise(const char *what, const wchar_t *className)
{
    // Read first, because building the message could make system calls that replace the thread's
    // last error.
    const DWORD error = GetLastError();
    throw Exception("Unable to " + std::string(what) + " the " + win32::toUtf8(className)
                    + " window (system error " + std::to_string(error) + ")");
}

std::array<std::atomic<long>, 4> &counts()
{
    // Created on first use, so it is ready whatever the order of static initialisation; atomic, so
    // threads can count at once.
    static std::array<std::atomic<long>, 4> live{};
    return live;
}

} // namespace

void win32::registerWindowClassOrThrow(const WNDCLASSEXW &windowClass)
{
    if (!registerWindowClass(windowClass))
        raise("register", windowClass.lpszClassName);
}

HWND win32::createWindowOrThrow(DWORD exStyle, const wchar_t *className, DWORD style, HWND parent,
                                void *createParam)
{
    // A child starts empty at its parent's corner until it is given bounds.
    const int place = (style & WS_CHILD) ? 0 : CW_USEDEFAULT;
    const HWND hwnd = createNativeWindow(exStyle, className, L"", style, place, place, place, place,
                                         parent, createParam);
    if (!hwnd)
        raise("create", className);
    noteCreated(GuiObject::Window);
    return hwnd;
}

void win32::noteCreated(GuiObject kind)
{
    ++counts()[static_cast<std::size_t>(kind)];
}

void win32::noteDestroyed(GuiObject kind)
{
    --counts()[static_cast<std::size_t>(kind)];
}

long win32::liveGuiObjects(GuiObject kind)
{
    return counts()[static_cast<std::size_t>(kind)];
}
