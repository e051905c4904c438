#pragma once

// Keys typed in a keyboard layout the test chooses, through XTEST key codes
// (tests/harness/xtest_keys.py). The input driver (Xdotool) cannot do this:
// to type a key it switches to the layout that has the key's symbol and
// back, so the program never sees the layout the user chose.

#include <QString>
#include <QStringList>

namespace x11test {

// Locks keyboard group `group` of the session (0 is the first layout of
// `setxkbmap -layout us,ru`, 1 the second), leaves it locked, and types each
// chord: X key codes joined by "+" ("37+11" is Ctrl+2 on a PC keyboard).
bool typeInGroup(int group, const QStringList &chords);

} // namespace x11test
