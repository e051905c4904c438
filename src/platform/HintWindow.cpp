/*
 * Works out a hint's top-left corner by arithmetic alone, with the pointer as the starting point.
 */
#include "HintWindow.h"

#include <algorithm>

TPoint HintWindow::Placement(const TRect &screen, TPoint cursor, TSize hintSize)
{
    const int screenRight = screen.left + screen.width;  // one past the last column
    const int screenBottom = screen.top + screen.height; // one past the last row
    TPoint at{cursor.x, cursor.y + CursorHeight};
    if (at.y + hintSize.height > screenBottom)
        at.y = cursor.y - GapAbove - hintSize.height;
    // std::max keeps the upper bound from dropping under screen.left, which std::clamp forbids; a
    // hint wider than the screen starts at its left edge.
    at.x = std::clamp(at.x, screen.left, std::max(screen.left, screenRight - hintSize.width));
    at.y = std::clamp(at.y, screen.top, std::max(screen.top, screenBottom - hintSize.height));
    return at;
}
