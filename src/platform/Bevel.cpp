/*
 * Paints an edge around its whole rectangle, reading both colours from the palette at each
 * repaint.
 */
#include "Bevel.h"

#include "Edge.h"

TBevel::TBevel(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawEdge(painter, rect(), palette().color(QPalette::Dark), palette().color(QPalette::Light));
}
