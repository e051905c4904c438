#pragma once
// What a screenshot shows, told by its scanlines: where it has content.
#include <QImage>
#include <QList>

#include <utility>

namespace x11test {

// Runs of scanlines that are not a single flat colour, as [first, last].
inline QList<std::pair<int, int>> busyBands(const QImage &image)
{
    QList<std::pair<int, int>> bands;
    for (int y = 0; y < image.height(); ++y) {
        const QRgb first = image.pixel(0, y);
        bool flat = true;
        for (int x = 1; x < image.width() && flat; ++x)
            flat = image.pixel(x, y) == first;
        if (flat)
            continue;
        if (!bands.isEmpty() && bands.last().second == y - 1)
            bands.last().second = y;
        else
            bands.append({y, y});
    }
    return bands;
}

} // namespace x11test
