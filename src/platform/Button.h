#pragma once
// A push button with the keyboard rules of the card grid:
// - Space, or Enter without Shift, Ctrl or Alt, presses the focused button;
// - Tab and Shift+Tab go through the enabled buttons of the whole form in the
//   order they were made, wrapping around;
// - the arrow keys move the focus among the enabled buttons of the same
//   parent, Right and Down forward, Left and Up back, wrapping around, and do
//   nothing while Alt is held;
// - a focused button that gets disabled hands the focus to no other button,
//   and Tab goes on from its place.
#include "Control.h"

#include <string>
#include <string_view>

class TButton : public TWinControl
{
public:
    explicit TButton(TWinControl *parent);

    void SetCaption(std::string_view caption);
    void SetFont(const TFont &font);

    bool Enabled() const;
    void SetEnabled(bool enabled);

    // Runs once for each press: a mouse click, Space, Enter, or a screen
    // reader's press action.
    TNotifyEvent OnClick;

    // What screen readers say of the button while it is disabled; "%1"
    // stands for the number of enabled buttons of the same parent.
    void SetDisabledDescription(std::string_view description);
};
