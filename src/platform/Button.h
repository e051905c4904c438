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

    // Runs once for each click of the right mouse button on the button
    // (pressed and released over it), enabled or not. It does not take the
    // keyboard focus.
    TNotifyEvent OnRightClick;

    // What screen readers call the button and how they describe it, asked
    // again whenever they read it (unset: its accessible name and no
    // description). The texts may count the enabled buttons of the same
    // parent: when one is enabled or disabled, screen readers are told
    // which texts changed. A focused button that gets disabled keeps the
    // focus, so screen readers announce its new name and description.
    TGetTextEvent OnGetAccessibleName;
    TGetTextEvent OnGetAccessibleDescription;
};
