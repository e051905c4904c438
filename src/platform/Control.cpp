// What every platform shares of TControl: the tree of controls and who owns
// whom. The native side (TControlImpl and the properties that use it) is the
// platform's own.
#include "Control.h"

TControl::TControl(TWinControl *parent)
    : m_parent(parent)
{
    if (parent)
        parent->m_controls.emplace_back(this);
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
