#pragma once
// What screen readers (Narrator, NVDA) are told of the program's controls:
// the system's own description of each window, with the name, role, state,
// description and default action each control gives of itself
// (TControlImpl) in place of the system's.
#include <windows.h>

class TControlImpl;

namespace win32 {

// The default action of everything that can be pressed, in the program's
// language, as the system's own push buttons name it there.
inline constexpr wchar_t PressAction[] = L"Нажать";

// Answers WM_GETOBJECT for the control's window; false where the system's
// own answer stands (objects other than the client area, or no oleacc).
bool answerGetObject(TControlImpl &control, WPARAM wParam, LPARAM lParam, LRESULT &result);

// Uninitialises COM and unloads what the first question loaded; the
// application's last step.
void releaseAccessibility();

// Tells listening screen readers that a window's name and description may
// have changed.
void notifyTextsChanged(HWND hwnd);

} // namespace win32
