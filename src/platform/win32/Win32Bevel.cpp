#include "Win32Control.h"
#include "platform/Bevel.h"

// A frame is drawn by the panel it is in (PanelWindow), so it has no window:
// the picture inside it lies on the panel, and mouse input reaches it.
TBevel::TBevel(TWinControl *parent)
    : TControl(parent)
{
    AttachImpl(TControlImplPtr(new TControlImpl(*this)));
}
