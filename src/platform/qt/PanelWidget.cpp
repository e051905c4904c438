#include "PanelWidget.h"
#include "ButtonWidget.h"
#include "Edge.h"
#include "QtControl.h"
#include "platform/Panel.h"

#include <QKeyEvent>

PanelWidget::PanelWidget(QWidget *parent)
    : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);
}

void PanelWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    qt::drawEdge(painter, rect(), palette().color(QPalette::Light),
                 palette().color(QPalette::Dark));
}

void PanelWidget::keyPressEvent(QKeyEvent *event)
{
    // A played card keeps the focus but takes no keys, so they come here:
    // the arrows still move from its place to the cards of its row.
    auto *focused = qobject_cast<ButtonWidget *>(window()->focusWidget());
    if (focused && focused->parentWidget() == this && !focused->isEnabled()
        && focused->moveFocusInRow(event))
        return;
    QWidget::keyPressEvent(event);
}

TPanel::TPanel(TWinControl *parent)
    : TWinControl(parent)
{
    AttachImpl(qt::nativeControl(new PanelWidget(qt::parentWidgetOf(parent))));
}
