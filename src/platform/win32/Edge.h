#pragma once
// A line of the given thickness around a rectangle: one system colour along
// the top and left, another along the bottom and right (drawn last, so they
// take the two corners where the colours meet). Raised or sunken is only the
// choice of which colour goes where.
#include <windows.h>

namespace win32 {

inline void drawEdge(HDC dc, const RECT &r, int topLeftColor, int bottomRightColor, int thickness)
{
    const HBRUSH topLeft = GetSysColorBrush(topLeftColor);
    const HBRUSH bottomRight = GetSysColorBrush(bottomRightColor);
    const RECT top{r.left, r.top, r.right, r.top + thickness};
    const RECT left{r.left, r.top, r.left + thickness, r.bottom};
    const RECT bottom{r.left, r.bottom - thickness, r.right, r.bottom};
    const RECT right{r.right - thickness, r.top, r.right, r.bottom};
    FillRect(dc, &top, topLeft);
    FillRect(dc, &left, topLeft);
    FillRect(dc, &bottom, bottomRight);
    FillRect(dc, &right, bottomRight);
}

} // namespace win32
