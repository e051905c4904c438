#pragma once
// Fonts of the layout on a screen of a given density.
#include "platform/Types.h"

#include <windows.h>

namespace win32 {

// The font at its character height scaled from 96 dpi to dpi; where its
// family is not installed, a plain sans of the same height. The caller
// deletes it with deleteFont.
HFONT createFont(const TFont &font, UINT dpi);
void deleteFont(HFONT font);

} // namespace win32
