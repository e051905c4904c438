#!/usr/bin/python3
"""Types keys on the X display in a given keyboard group (layout), as a user
does after switching layouts:

  xtest_keys.py GROUP [CHORD...]

Locks the keyboard group GROUP (0 is the first layout of
`setxkbmap -layout us,ru`, 1 the second), as a layout switcher does, and
leaves it locked. Then types each CHORD: X key codes joined by "+", pressed
in order and released in reverse, through the XTEST extension ("37+11" is
Ctrl+2 on a PC keyboard, "65" the space bar).

xdotool cannot do this: to type a key it switches to the group where it
finds the key's symbol and back again, so the program never sees the group
the user chose.
"""
import ctypes
import sys

XKB_USE_CORE_KBD = 0x100


def main(argv):
    if len(argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    xlib = ctypes.CDLL("libX11.so.6")
    xtest = ctypes.CDLL("libXtst.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    address = xlib.XOpenDisplay(None)
    if not address:
        print("cannot open the display", file=sys.stderr)
        return 1
    display = ctypes.c_void_p(address)
    if not xlib.XkbLockGroup(display, XKB_USE_CORE_KBD, int(argv[1])):
        print("cannot lock the keyboard group", file=sys.stderr)
        return 1
    xlib.XSync(display, 0)
    for chord in argv[2:]:
        codes = [int(code) for code in chord.split("+")]
        for code in codes:
            xtest.XTestFakeKeyEvent(display, code, 1, 0)
        for code in reversed(codes):
            xtest.XTestFakeKeyEvent(display, code, 0, 0)
        xlib.XSync(display, 0)
    xlib.XCloseDisplay(display)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
