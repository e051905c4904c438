#!/bin/bash
# make_wine_prefix_template.sh <folder>: makes a fresh Wine prefix at <folder>
# once, for the real-window tests to copy (TARNVEL_WINE_PREFIX_TEMPLATE):
# wineboot takes half a minute, a copy two seconds. A finished template is
# kept; a half-made one (an interrupted run) is made again.
set -euo pipefail
dir=$1
done_mark="$dir/.template-complete"
[ -f "$done_mark" ] && exit 0
rm -rf "$dir" "$dir.home"
mkdir -p "$dir.home"
# A private HOME, no display, and the same DLL overrides as the sessions:
# no .NET or browser engine, no menu entries for the user.
export HOME="$dir.home" WINEPREFIX="$dir" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
timeout 300 wineboot -i
# The prefix's own wineserver writes the registry when it ends.
timeout 120 wineserver -w
touch "$done_mark"
