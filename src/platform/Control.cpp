// What every platform shares of TControl: the tree of controls and who owns
// whom. The native side (TControlImpl and the properties that use it) is the
// platform's own.
#include "Control.h"

TControl::TControl(TWinControl *parent)
    : m_parent(parent)
{ }

void TControl::AttachImpl(TControlImplPtr impl)
{
    m_impl = std::move(impl);
    LinkImpl();
    // Only now, its native side made, does the control join its parent: a
    // constructor that fails before this leaves no child behind.
    if (m_parent)
        m_parent->m_controls.emplace_back(this);
}

TWinControl::TWinControl(TWinControl *parent)
    : TControl(parent)
{ }

TWinControl::~TWinControl()
{
    // The controls go before the native control that holds theirs.
    while (!m_controls.empty())
        m_controls.pop_back();
}
