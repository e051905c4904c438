/*
 * Draws a sunken one-pixel edge that takes neither focus nor mouse input, as a TBevel's native
 * control.
 */
#include "BevelWidget.h"
#include "Edge.h"
#include "QtControl.h"
#include "platform/Bevel.h"

BevelWidget::BevelWidget(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void BevelWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Dark along the top and left looks sunken; PanelWidget swaps the two colours.
    qt::drawEdge(painter, rect(), palette().color(QPalette::Dark),
                 palette().color(QPalette::Light));
}

TBevel::TBevel(TWinControl *parent)
    : TControl(parent)
{
    AttachImpl(qt::nativeControl(new BevelWidget(qt::parentWidgetOf(parent))));
}
