#pragma once
// The Qt font for a TFont.
#include "platform/Types.h"

#include <QFont>

namespace qt {

// The family asked for where it is installed, else a plain sans font, at
// the font's character height in pixels.
QFont fontFor(const TFont &font);

} // namespace qt
