/*
 * Reads bitmaps and icons from the executable's resources. loadPicture copies the pixels into
 * ordinary memory and deletes the system's bitmap before it returns, so its result needs no
 * release, while loadIcon hands out a live handle that has to go back through destroyIcon.
 * Successful loads and their releases are both noted, which keeps the count of live objects in
 * step.
 */
#include "Pictures.h"
#include "NativeWindows.h"
#include "WideText.h"
#include "Win32Control.h"

namespace {

// Tarnvel.rc names each picture and icon as the program asks for it; the
// twice-as-fine version of a picture has "_2X" added.
constexpr wchar_t FineSuffix[] = L"_2X";

HBITMAP loadBitmap(const std::wstring &resourceName)
{
    // Size 0 by 0 without LR_DEFAULTSIZE means the resource's own size, and LR_CREATEDIBSECTION
    // keeps its own colours instead of fitting them to the screen.
    const auto bitmap = static_cast<HBITMAP>(LoadImageW(win32::instance(), resourceName.c_str(),
                                                        IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (bitmap)
        win32::noteCreated(win32::GuiObject::Bitmap);
    return bitmap;
}

void deleteBitmap(HBITMAP bitmap)
{
    DeleteObject(bitmap);
    win32::noteDestroyed(win32::GuiObject::Bitmap);
}

} // namespace

win32::Bitmap win32::loadPicture(std::string_view name, bool fine)
{
    const std::wstring resourceName = toWide(name);
    // For "hearts" with fine set this tries "hearts_2X" and falls back to "hearts" when that is
    // missing.
    HBITMAP bitmap = fine ? loadBitmap(resourceName + FineSuffix) : nullptr;
    if (!bitmap)
        bitmap = loadBitmap(resourceName);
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
    // A positive height would bring the bottom row first and turn what Bitmap::at returns upside
    // down.
    format.bmiHeader.biHeight = -info.bmHeight;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    const HDC screen = GetDC(nullptr);
    GetDIBits(screen, bitmap, 0, static_cast<UINT>(info.bmHeight), result.pixels.data(), &format,
              DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    deleteBitmap(bitmap);
    // The top byte carries no colour. Clearing it lets whole values be compared, as ImageWindow
    // does with its see-through pixel: 0xFF00FF00 becomes 0x0000FF00.
    for (std::uint32_t &pixel : result.pixels)
        pixel &= 0x00FFFFFF;
    return result;
}

HICON win32::loadIcon(std::string_view name, int size)
{
    if (name.empty())
        return nullptr;
    const auto icon = static_cast<HICON>(
            LoadImageW(instance(), toWide(name).c_str(), IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
    if (icon)
        noteCreated(GuiObject::Icon);
    return icon;
}

void win32::destroyIcon(HICON icon)
{
    // A failed load gives null and was not counted, so it must not be counted as destroyed either.
    if (!icon)
        return;
    DestroyIcon(icon);
    noteDestroyed(GuiObject::Icon);
}
