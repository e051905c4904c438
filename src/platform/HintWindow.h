#pragma once
// When and where a control's hint shows: after the mouse has rested on the
// control for HintPauseMs, for DisplayTimeMs at most, wholly on the screen.
#include "Types.h"

namespace HintWindow {

inline constexpr int HintPauseMs = 500;
inline constexpr int DisplayTimeMs = 2500;
// The default arrow cursor is about this high: a hint below the pointer
// starts under it.
inline constexpr int CursorHeight = 20;
// Space left between the pointer's tip and a hint shown above it.
inline constexpr int GapAbove = 4;

// Where a hint of size hintSize goes for the pointer at cursor on a screen
// with the given geometry: below the pointer where there is room, above it
// where not, and moved sideways to stay within the screen.
TPoint Placement(const TRect &screen, TPoint cursor, TSize hintSize);

} // namespace HintWindow
