/*
 * Links each control with its Qt widget in both directions: the control reaches the widget through
 * its impl, and the widget carries a pointer back in a dynamic property. LinkImpl writes that
 * property, so controlOf finds nothing until it has run. The other methods hand names, bounds and
 * accessible texts on to the widget.
 */
#include "QtControl.h"

#include <QVariant>

namespace {
// The dynamic property through which a widget knows its control.
constexpr char ControlProperty[] = "tarnvelControl";
} // namespace

TControlImpl::TControlImpl(QWidget *widget)
    : m_widget(widget)
{ }

TControlImpl::~TControlImpl()
{
    delete m_widget;
}

QWidget *qt::widgetOf(const TControl &control)
{
    return control.Impl().widget();
}

QWidget *qt::parentWidgetOf(const TWinControl *parent)
{
    return parent ? widgetOf(*parent) : nullptr;
}

TControl *qt::controlOf(const QObject *widget)
{
    // A widget without the property gives an invalid QVariant, whose void pointer is null. The
    // cast from void * is exact because LinkImpl stores a TControl pointer, not one to a derived
    // class.
    return widget ? static_cast<TControl *>(widget->property(ControlProperty).value<void *>())
                  : nullptr;
}

void TControlImplDeleter::operator()(TControlImpl *impl) const
{
    delete impl;
}

TControl::~TControl() = default;

void TControl::LinkImpl()
{
    m_impl->widget()->setProperty(ControlProperty, QVariant::fromValue<void *>(this));
    // Applies a name given before there was a widget; until then SetName can only keep it in
    // m_name.
    if (!m_name.empty())
        m_impl->widget()->setObjectName(QString::fromStdString(m_name));
}

void TControl::SetName(std::string_view name)
{
    m_name = name;
    if (m_impl)
        m_impl->widget()->setObjectName(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

TRect TControl::BoundsRect() const
{
    const QRect r = m_impl->widget()->geometry();
    return {r.x(), r.y(), r.width(), r.height()};
}

void TControl::SetBounds(const TRect &layoutRect)
{
    // Qt's pixels are device-independent: it scales the layout itself.
    m_impl->widget()->setGeometry(layoutRect.left, layoutRect.top, layoutRect.width,
                                  layoutRect.height);
}

void TControl::SetAccessibleName(std::string_view name)
{
    m_impl->widget()->setAccessibleName(QString::fromUtf8(name.data(), qsizetype(name.size())));
}

void TControl::SetAccessibleDescription(std::string_view description)
{
    m_impl->widget()->setAccessibleDescription(
            QString::fromUtf8(description.data(), qsizetype(description.size())));
}
