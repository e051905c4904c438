#pragma once
// A captionless panel filled with the button face and framed by a raised
// one-pixel edge (highlight along the top and left, shadow along the bottom
// and right). It never takes the keyboard focus. A panel and the buttons in
// it make one row of the keyboard rules of TButton.
#include "Control.h"

class TPanel : public TWinControl
{
public:
    explicit TPanel(TWinControl *parent);

    // What screen readers call the panel, asked again whenever they read it
    // (unset: its accessible name). It may count the enabled buttons on the
    // panel.
    TGetTextEvent OnGetAccessibleName;
};
