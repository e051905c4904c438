#pragma once
// The one hint window of the program: a small topmost popup with a line of
// text, shown near the mouse pointer and kept on its screen, gone after
// HintWindow::DisplayTimeMs. It belongs to no other window, so the main
// window's stacking is its own.
#include <windows.h>

#include <string>

namespace win32 {

// Shows text as the hint for the pointer at cursor (screen pixels), on a
// screen of the given density.
void showHint(const std::wstring &text, POINT cursor, UINT dpi);
void hideHint();
bool hintVisible();

} // namespace win32
