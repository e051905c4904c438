#pragma once
// The keyboard rules of the card grid (platform/Button.h), applied by the
// event loop before a key reaches any window: Tab and Shift+Tab over the
// enabled buttons of the form, wrapping; the arrows within a row; Enter
// without Shift or Ctrl presses the focused button (Space is the button's
// own); a picture's keys run its click, and the form's keys their command,
// once per press. Other keys held with Alt come as system keys and are left
// alone.
#include <windows.h>

#include <vector>

class TButton;
class TWinControl;

namespace win32 {

// Every button below root in tab order: the order they were made.
std::vector<TButton *> buttonsInTabOrder(const TWinControl &root);

// The first enabled button of the form, or null.
TButton *firstTabStop(const TWinControl &form);

// Applies the rules to a message bound for one of the program's forms;
// true when the key was used up.
bool applyKeyboardRules(const MSG &message);

} // namespace win32
