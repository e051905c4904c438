#!/usr/bin/env bash
# Runs a Windows test program under Wine in a desktop of its own: a private
# X server (Xvfb, a free display number of its choosing), openbox, and a
# private copy of a fresh Wine prefix. ctest in a cross-built Windows build
# folder starts the real-window driver so (on Windows itself it runs as it is):
#
#     wine-desktop-run.sh <Wine prefix template> <program.exe> [arguments...]
#
# TARNVEL_WINE_DPI, if set, is the screen density the prefix gives its
# programs (LogPixels). The template is made once per build folder by
# tests/harness/make_wine_prefix_template.sh. The program's exit code is this
# script's. Everything it started is stopped by process id afterwards, the
# prefix's Windows programs through that prefix's own wineserver.
set -uo pipefail
template=$1
shift
[[ -f $template/system.reg ]] || { echo "no Wine prefix template at $template" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid= wm_pid=
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_CACHE_HOME="$work/cache"
export XDG_RUNTIME_DIR="$work/runtime" WINEPREFIX="$work/wine" WINEDEBUG=${WINEDEBUG:--all}
# No .NET or browser engine downloads, no menu entries written for the user.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset WAYLAND_DISPLAY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS XAUTHORITY
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

stop() {
  if [[ -d $WINEPREFIX ]]; then
    timeout 30 wineserver -k 2>/dev/null
    timeout 30 wineserver -w 2>/dev/null
  fi
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap stop EXIT
trap 'exit 130' INT TERM

# Waits up to $1 tenths of a second for the command after it to succeed.
wait_until() {
  local tenths=$1
  shift
  for ((i = 0; i < tenths; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
display_written() { [[ $(cat "$work/display" 2>/dev/null) == *[0-9] ]] && grep -q $'\n' "$work/display"; }
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# Xvfb writes its display number once it accepts connections.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -dpi 96 -nolisten tcp -noreset \
  3>"$work/display" >"$work/Xvfb.log" 2>&1 &
xvfb_pid=$!
if ! wait_until 300 display_written; then
  echo "Xvfb did not start:" >&2
  tail -5 "$work/Xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$(head -1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
if ! wait_until 300 wm_ready; then
  echo "openbox did not start on $DISPLAY:" >&2
  tail -5 "$work/openbox.log" >&2
  exit 1
fi

cp -a "$template" "$WINEPREFIX" || exit 1
if [[ -n ${TARNVEL_WINE_DPI:-} ]]; then
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
    /d "$TARNVEL_WINE_DPI" /f >"$work/reg.log" 2>&1 || { cat "$work/reg.log" >&2; exit 1; }
fi
wine "$@"
