#include "Panel.h"

#include "Button.h"
#include "Edge.h"

#include <QKeyEvent>

TPanel::TPanel(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void TPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    drawEdge(painter, rect(), palette().color(QPalette::Light), palette().color(QPalette::Dark));
}

void TPanel::keyPressEvent(QKeyEvent *event)
{
    // A played card keeps the focus but takes no keys, so they come here:
    // the arrows still move from its place to the cards of its row.
    auto *focused = qobject_cast<TButton *>(window()->focusWidget());
    if (focused && focused->parentWidget() == this && !focused->isEnabled()
        && focused->MoveFocusInRow(event))
        return;
    QWidget::keyPressEvent(event);
}
