#pragma once
// The calls through which the backend registers its window classes and makes
// its windows, checked, and the count of the window system's objects it
// holds. The two system calls sit in a file of their own (NativeWindows.cpp)
// so that a test program can link versions that fail on purpose.
#include <windows.h>

namespace win32 {

// RegisterClassExW and CreateWindowExW, as they are.
ATOM registerWindowClass(const WNDCLASSEXW &windowClass);
HWND createNativeWindow(DWORD exStyle, const wchar_t *className, const wchar_t *text, DWORD style,
                        int x, int y, int width, int height, HWND parent, void *createParam);

// The same, raising an Exception that names the class and the system's error
// when the system refuses. For start-up and for anything a handler makes;
// never inside a window procedure that must answer (WM_GETOBJECT).
void registerWindowClassOrThrow(const WNDCLASSEXW &windowClass);
HWND createWindowOrThrow(DWORD exStyle, const wchar_t *className, DWORD style, HWND parent,
                         void *createParam);

// The backend's own count of what it made and has not destroyed yet, by
// kind: a leak shows as a count that grows, also where the system reports
// no count per process (Wine's GetGuiResources).
enum class GuiObject { Font, Bitmap, Icon, Window };
void noteCreated(GuiObject kind);
void noteDestroyed(GuiObject kind);
long liveGuiObjects(GuiObject kind);

} // namespace win32
