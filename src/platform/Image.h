#pragma once
// A picture stretched to the control's size and drawn see-through: the
// colour of the bitmap's bottom-left pixel is not painted. Mouse only: it
// never takes the keyboard focus; OnClick runs when the left button is
// pressed and released over it (the second press of a double-click is not a
// click); its Hint shows after the mouse has rested on it for
// HintPauseMs while the program is the active one (HintWindow.h).
#include "Control.h"

#include <string>
#include <string_view>

class TImage : public TControl
{
public:
    explicit TImage(TWinControl *parent);

    // One of the program's pictures, by name ("hearts"). On a screen of more
    // than one device pixel per pixel, its twice-as-fine version.
    void SetPicture(std::string_view pictureName);

    // Also what screen readers call the picture, which they can press.
    const std::string &Hint() const;
    void SetHint(std::string_view hint);

    TNotifyEvent OnClick;

    // Runs OnClick once, as a click of the mouse does.
    void Click();
};
