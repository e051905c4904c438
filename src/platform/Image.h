#pragma once
// A picture stretched to the control's size and drawn see-through: the
// colour of the bitmap's bottom-left pixel is not painted. It never takes
// the keyboard focus; OnClick runs when the left button is pressed and
// released over it (the second press of a double-click is not a click), or
// when its ShortCut is typed; its Hint shows after the mouse has rested on
// it for HintPauseMs while the program is the active one (HintWindow.h).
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

    // Keys that run Click() once per press (held down, still once) while the
    // window is active, whichever control has the focus: "Ctrl+1" (Ctrl,
    // Alt and Shift, then a letter, a digit or Space, joined by "+"); empty
    // for none. Screen readers are told them as the picture's shortcut.
    const std::string &ShortCut() const;
    void SetShortCut(std::string_view keys);
};
