#include "Fonts.h"
#include "NativeWindows.h"
#include "WideText.h"

#include <map>
#include <string>

namespace {

// Plain sans families to stand in for a missing one, the closest first.
const wchar_t *const PlainSans[] = {L"Microsoft Sans Serif", L"Tahoma", L"Arial"};

int CALLBACK noteFamily(const LOGFONTW *, const TEXTMETRICW *, DWORD, LPARAM found)
{
    *reinterpret_cast<bool *>(found) = true;
    return 0; // one is enough
}

bool installed(const std::wstring &family)
{
    static std::map<std::wstring, bool> known;
    const auto it = known.find(family);
    if (it != known.end())
        return it->second;
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    family.copy(query.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    const HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &query, noteFamily, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    known.emplace(family, found);
    return found;
}

// The family to ask for: the font's own, or the first plain sans there is.
// Left to itself, the font mapper may pick a font of another look for a
// family it does not know.
std::wstring familyFor(const TFont &font)
{
    std::wstring family = win32::toWide(font.Name);
    if (!family.empty() && installed(family))
        return family;
    for (const wchar_t *sans : PlainSans) {
        if (installed(sans))
            return sans;
    }
    return {}; // the mapper's default sans (FF_SWISS)
}

} // namespace

HFONT win32::createFont(const TFont &font, UINT dpi)
{
    // A negative height is the character height, without the line spacing
    // above the letters.
    const int height = -MulDiv(font.Height, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
    const std::wstring family = familyFor(font);
    const HFONT handle =
            CreateFontW(height, 0, 0, 0, font.Bold ? FW_BOLD : FW_NORMAL, FALSE, FALSE, FALSE,
                        DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                        VARIABLE_PITCH | FF_SWISS, family.c_str());
    if (handle)
        noteCreated(GuiObject::Font);
    return handle;
}

void win32::deleteFont(HFONT font)
{
    if (!font)
        return;
    DeleteObject(font);
    noteDestroyed(GuiObject::Font);
}
