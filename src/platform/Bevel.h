#pragma once
// A sunken square frame: a one-pixel line, shadow along the left and top
// edges, highlight along the right and bottom, no fill. Purely decorative:
// mouse input passes through it to what lies beneath.
#include "Control.h"

class TBevel : public TControl
{
public:
    explicit TBevel(TWinControl *parent);
};
