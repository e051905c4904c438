#pragma once
// The program's own pictures, built in as Qt resources (resources/).
#include <QImage>
#include <string_view>

namespace qt {

// The picture named pictureName (":/<name>.bmp" or ".png"); on a dense screen
// (more than one device pixel per pixel) its twice-as-fine "<name>@2x"
// version. A null image when there is no such picture.
QImage readPicture(std::string_view pictureName);

} // namespace qt
