/*
 * Turns a key press into a command, a focus move or a button press. applyKeyboardRules finds the
 * form through the message's root window and offers the key first to the pictures, then to the
 * form's own commands, and falls back to the fixed Tab, arrow and Enter rules when neither has it.
 * Both focus moves use the same circular search and differ in the list they give it. Nothing is
 * kept between messages: the modifiers and the focus are read afresh.
 */
#include "KeyboardRules.h"
#include "ButtonWindow.h"
#include "FormWindow.h"
#include "ImageWindow.h"
#include "platform/Button.h"
#include "platform/Application.h"
#include "platform/Image.h"

#include <algorithm>

namespace {

// The next enabled button after from in a circular list (before it when
// going back), from itself excluded; with from not in the list, the first
// (or last).
TButton *nextEnabled(const std::vector<TButton *> &buttons, const TButton *from, bool forward)
{
    const auto count = static_cast<std::ptrdiff_t>(buttons.size());
    if (count == 0)
        return nullptr;
    const auto found = std::find(buttons.begin(), buttons.end(), from);
    // A from that is missing starts just outside the list, so the first step lands on index 0
    // going forward, or on count - 1 going back.
    std::ptrdiff_t index =
            found != buttons.end() ? found - buttons.begin() : (forward ? -1 : count);
    for (std::ptrdiff_t step = 0; step < count; ++step) {
        // The added count keeps the index in range going back: with 4 buttons, 0 - 1 gives -1 % 4
        // = -1, then (-1 + 4) % 4 = 3.
        index = ((forward ? index + 1 : index - 1) % count + count) % count;
        TButton *candidate = buttons[static_cast<std::size_t>(index)];
        // Back at the start, every other button is disabled; null makes the callers leave the
        // focus where it is.
        if (candidate == from)
            return nullptr;
        if (candidate->Enabled())
            return candidate;
    }
    return nullptr;
}

void moveFocusInTabOrder(FormWindow &form, bool forward)
{
    if (TButton *target =
                nextEnabled(win32::buttonsInTabOrder(form.form()), form.focusPlace(), forward))
        form.focusButton(*target);
}

void moveFocusInRow(FormWindow &form, bool forward)
{
    TButton *place = form.focusPlace();
    if (!place || !place->Parent())
        return;
    if (TButton *target = nextEnabled(ControlsOf<TButton>(*place->Parent()), place, forward))
        form.focusButton(*target);
}

// The picture below parent whose keys these are, or null.
ImageWindow *pictureForKeys(const TWinControl &parent, WPARAM key, bool control, bool alt,
                            bool shift)
{
    // When two pictures have the same keys, the first in this order gets them.
    for (TImage *image : ControlsBelow<TImage>(parent)) {
        auto &window = static_cast<ImageWindow &>(image->Impl());
        if (window.shortCut().matches(key, control, alt, shift))
            return &window;
    }
    return nullptr;
}

// Runs the command of the picture or of the form whose keys a key-down
// message brings; true when one has them. A key held down repeats its
// message: only the first runs the command.
bool runCommandKeys(FormWindow &form, const MSG &message)
{
    const bool control = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    ImageWindow *picture = pictureForKeys(form.form(), message.wParam, control, alt, shift);
    // A picture's keys go before the form's. The form may also return a command with an empty
    // handler: the key is then used up and nothing runs.
    const TNotifyEvent *formCommand =
            picture ? nullptr : form.commandForKeys(message.wParam, control, alt, shift);
    if (!picture && !formCommand)
        return false;
    // Bit 30 is the key's previous state, 1 when it was already down. A repeat still returns true,
    // so it reaches neither the rules below nor the window.
    const bool repeated = (message.lParam & (LPARAM(1) << 30)) != 0;
    if (repeated)
        return true;
    if (picture) {
        picture->click();
    } else if (*formCommand) {
        TForm &owner = form.form();
        Dispatch([&] { (*formCommand)(&owner); });
    }
    return true;
}

} // namespace

std::vector<TButton *> win32::buttonsInTabOrder(const TWinControl &root)
{
    return ControlsBelow<TButton>(root);
}

TButton *win32::firstTabStop(const TWinControl &form)
{
    // With null as the start, no candidate equals it, so the search tries the whole list from
    // index 0.
    return nextEnabled(buttonsInTabOrder(form), nullptr, true);
}

bool win32::applyKeyboardRules(const MSG &message)
{
    if (message.message != WM_KEYDOWN && message.message != WM_SYSKEYDOWN)
        return false;
    auto *form = dynamic_cast<FormWindow *>(implOf(GetAncestor(message.hwnd, GA_ROOT)));
    if (!form)
        return false;
    // This must come before the WM_KEYDOWN test: keys held with Alt arrive as WM_SYSKEYDOWN, and a
    // command on them would otherwise never run.
    if (runCommandKeys(*form, message))
        return true;
    if (message.message != WM_KEYDOWN)
        return false;
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool control = GetKeyState(VK_CONTROL) < 0;
    switch (message.wParam) {
    case VK_TAB:
        if (control)
            return false;
        moveFocusInTabOrder(*form, !shift);
        return true;
    case VK_RIGHT:
    case VK_DOWN:
        // The arrows are used up even when the row has no other enabled button.
        moveFocusInRow(*form, true);
        return true;
    case VK_LEFT:
    case VK_UP:
        moveFocusInRow(*form, false);
        return true;
    case VK_RETURN:
        if (shift || control)
            return false;
        // The enabled state is tested here because click() is called directly, past the system's
        // own block on input to disabled windows. With the focus elsewhere, Enter is used up
        // without effect.
        if (auto *button = dynamic_cast<ButtonWindow *>(implOf(GetFocus()));
            button && IsWindowEnabled(button->hwnd()))
            button->click();
        return true;
    default:
        return false;
    }
}
