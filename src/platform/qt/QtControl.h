#pragma once
// The Qt side of a control: the widget behind each TControl, and the way
// back from a widget to its control. For the backend and its tests.
#include "platform/Control.h"

#include <QPointer>
#include <QWidget>

class TControlImpl
{
public:
    // Takes the widget; it is deleted with this object unless Qt has
    // deleted it already (with a parent widget that went first).
    explicit TControlImpl(QWidget *widget);
    virtual ~TControlImpl();

    QWidget *widget() const { return m_widget; }

private:
    QPointer<QWidget> m_widget;
};

namespace qt {

// The native side of a control made with this widget.
inline TControlImplPtr nativeControl(QWidget *widget)
{
    return TControlImplPtr(new TControlImpl(widget));
}

// The widget behind a control.
QWidget *widgetOf(const TControl &control);

// Typed access to the widget behind a control of a known kind.
template<class Widget>
Widget *widgetOf(const TControl &control)
{
    return static_cast<Widget *>(widgetOf(control));
}

// The parent widget for a control made inside parent, or null.
QWidget *parentWidgetOf(const TWinControl *parent);

// The control whose widget this is, or null for any other widget.
TControl *controlOf(const QObject *widget);

// Checked: the control of kind T whose widget this is, or null.
template<class T>
T *controlOf(const QObject *widget)
{
    return dynamic_cast<T *>(controlOf(widget));
}

} // namespace qt
