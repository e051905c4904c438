#pragma once
// The program's pictures and icons, from the executable's resources, by the
// names the window asks for them with.
#include <windows.h>

#include <cstdint>
#include <string_view>
#include <vector>

namespace win32 {

// A picture's pixels as 0x00RRGGBB, the top row first.
struct Bitmap
{
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t at(int x, int y) const
    {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)
                      + static_cast<std::size_t>(x)];
    }
};

// One of the suit pictures ("hearts"), in its twice-as-fine version when
// fine is set (where there is one); empty for an unknown name.
Bitmap loadPicture(std::string_view name, bool fine);

// The icon of that name ("book", "keycaps") drawn for size × size pixels,
// or null. The caller destroys it with destroyIcon.
HICON loadIcon(std::string_view name, int size);
void destroyIcon(HICON icon);

} // namespace win32
