#pragma once
// Small value types of the platform layer: points, sizes and rectangles in
// pixels, the colours and fonts the window names.
#include <string>

struct TPoint
{
    int x = 0;
    int y = 0;
    friend bool operator==(const TPoint &, const TPoint &) = default;
};

struct TSize
{
    int width = 0;
    int height = 0;
    friend bool operator==(const TSize &, const TSize &) = default;
};

// A rectangle by its top-left corner and its size.
struct TRect
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const TRect &, const TRect &) = default;
};

// A colour of the desktop's scheme, followed wherever the platform has one.
enum TColor {
    clBtnFace, // the face of push buttons, and of dialogs and panels
};

// A font by family and character height (the height of the letters without
// the line spacing above them), in pixels at 96 dots per inch. Where the
// family is not installed, a plain sans font of the same height stands in.
struct TFont
{
    std::string Name;
    int Height = 0;
    bool Bold = false;
};
