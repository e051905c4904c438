#pragma once
// Input as a user gives it: mouse and keyboard events through SendInput, so
// they reach the program the way the hardware's do (the foreground window
// takes the keys, the window under the pointer the clicks).
#include <windows.h>

#include <initializer_list>

namespace win32test {

// Moves the pointer to a screen point; true once it is there.
bool movePointer(POINT screen);
// A left click (press and release) at a screen point.
bool click(POINT screen);
// Two clicks there within the double-click time.
bool doubleClick(POINT screen);
// Presses and releases a key while the modifiers (VK_SHIFT, VK_CONTROL,
// VK_MENU) are held.
bool pressKey(WORD virtualKey, std::initializer_list<WORD> modifiers = {});

} // namespace win32test
