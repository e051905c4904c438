#pragma once
// The mouse rule of the card buttons, applied by the event loop before a
// message reaches any window: a click of the right button on a button
// (pressed and released over it) runs its OnRightClick, also on a disabled
// button, whose mouse messages Windows gives to its parent instead.
#include <windows.h>

namespace win32 {

// Looks at a message bound for one of the program's forms; the message
// still goes on to its window.
void applyMouseRules(const MSG &message);

} // namespace win32
