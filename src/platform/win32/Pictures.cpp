#include "Pictures.h"
#include "Win32Control.h"
#include "resource.h"

namespace {

struct Resource
{
    std::string_view name;
    int id;
    int fineId; // twice as fine, or 0
};

// Tarnvel.rc stores them under these numbers (resource.h).
constexpr Resource Pictures[] = {
        {"hearts", IDB_HEARTS, IDB_HEARTS_2X},
        {"diamonds", IDB_DIAMONDS, IDB_DIAMONDS_2X},
        {"clubs", IDB_CLUBS, IDB_CLUBS_2X},
        {"spades", IDB_SPADES, IDB_SPADES_2X},
};
constexpr Resource Icons[] = {
        {"book", IDI_BOOK, 0},
        {"keycaps", IDI_KEYCAPS, 0},
};

template<std::size_t N>
const Resource *find(const Resource (&table)[N], std::string_view name)
{
    for (const Resource &resource : table) {
        if (resource.name == name)
            return &resource;
    }
    return nullptr;
}

} // namespace

win32::Bitmap win32::loadPicture(std::string_view name, bool fine)
{
    const Resource *resource = find(Pictures, name);
    if (!resource)
        return {};
    const int id = fine && resource->fineId ? resource->fineId : resource->id;
    const auto bitmap = static_cast<HBITMAP>(
            LoadImageW(instance(), MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!bitmap)
        return {};
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    Bitmap result;
    result.width = info.bmWidth;
    result.height = info.bmHeight;
    result.pixels.resize(static_cast<std::size_t>(info.bmWidth)
                         * static_cast<std::size_t>(info.bmHeight));
    // Read back as 32 bits per pixel, top row first, whatever the stored form.
    BITMAPINFO format{};
    format.bmiHeader.biSize = sizeof format.bmiHeader;
    format.bmiHeader.biWidth = info.bmWidth;
    format.bmiHeader.biHeight = -info.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    const HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), result.pixels.data(), &format,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(bitmap);
    for (std::uint32_t &pixel : result.pixels)
        pixel &= 0x00FFFFFF;
    return result;
}

HICON win32::loadIcon(std::string_view name, int size)
{
    const Resource *resource = find(Icons, name);
    if (!resource)
        return nullptr;
    return static_cast<HICON>(LoadImageW(instance(), MAKEINTRESOURCEW(resource->id), IMAGE_ICON,
                                         size, size, LR_DEFAULTCOLOR));
}
