#pragma once
// A one-pixel edge around a rectangle: one colour along the top and left,
// another along the bottom and right. Raised or sunken is only the choice
// of which colour goes where.
#include <QPainter>

namespace qt {

inline void drawEdge(QPainter &painter, const QRect &r, const QColor &topLeft,
                     const QColor &bottomRight)
{
    painter.setPen(topLeft);
    painter.drawLine(r.topLeft(), r.topRight());
    painter.drawLine(r.topLeft(), r.bottomLeft());
    painter.setPen(bottomRight);
    painter.drawLine(r.bottomLeft(), r.bottomRight());
    painter.drawLine(r.topRight(), r.bottomRight());
}

} // namespace qt
