#pragma once

// Where the window's parts are in the client area (at 96 dpi), for a click
// or a look, and reading the card grid from a screenshot: whether a card's
// caption is drawn black (in play) or grey (played).

#include <QImage>
#include <QPoint>
#include <QRect>

#include <functional>

namespace x11test {

// Card button (row, column counted from 0) in client coordinates.
constexpr QRect cardRect(int row, int col)
{
    return QRect(47 + 32 * col, 56 * row + 10, 29, 28);
}

// The suit picture of a row (hearts, diamonds, clubs, spades from the top).
constexpr QRect pictureRect(int row)
{
    return QRect(10, 56 * row + 11, 29, 27);
}

// Where a test clicks a suit picture: its centre.
constexpr QPoint HeartsPicture = pictureRect(0).center();
constexpr QPoint DiamondsPicture = pictureRect(1).center();
constexpr QPoint ClubsPicture = pictureRect(2).center();
constexpr QPoint SpadesPicture = pictureRect(3).center();
// The window's own background right of the grid: no control under it.
constexpr QPoint WindowBackground(314, 52);

// Pixels inside a card button, its own border left out, for which pick is true.
inline int countCaptionPixels(const QImage &image, const QRect &button,
                              const std::function<bool(int darkest, int lightest)> &pick)
{
    // Only what the image holds: a collapsed window shows the first row.
    const QRect inner = button.adjusted(4, 4, -4, -4) & image.rect();
    int count = 0;
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += pick(qMin(c.red(), qMin(c.green(), c.blue())),
                          qMax(c.red(), qMax(c.green(), c.blue())));
        }
    return count;
}

// Drawn black: an enabled button's caption.
inline int blackPixels(const QImage &image, const QRect &button)
{
    return countCaptionPixels(image, button, [](int, int lightest) { return lightest < 64; });
}

// Drawn grey: clearly darker than the button face, but not black.
inline int greyPixels(const QImage &image, const QRect &button)
{
    return countCaptionPixels(image, button, [](int darkest, int lightest) {
        return lightest >= 64 && lightest <= 200 && lightest - darkest < 24;
    });
}

// The button is painted (a window not yet painted is black) with a light
// face around a black caption.
inline bool showsBlackCaption(const QImage &image, const QRect &button)
{
    const int light =
            countCaptionPixels(image, button, [](int darkest, int) { return darkest >= 200; });
    return light > 100 && blackPixels(image, button) > 0;
}

} // namespace x11test
