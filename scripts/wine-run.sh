#!/usr/bin/env bash
# Runs a Windows program under Wine; ctest calls it for every test of a
# Windows build folder (CMAKE_CROSSCOMPILING_EMULATOR):
#
#     wine-run.sh <Wine prefix folder> <program.exe> [arguments...]
#
# The prefix is made at first use. Tests that start side by side share it:
# flock lets one of them make it while the others wait.
set -euo pipefail
prefix=$1
shift

export WINEPREFIX=$prefix
# No Mono or Gecko download; a test's own overrides after that.
export WINEDLLOVERRIDES="mscoree,mshtml=${WINEDLLOVERRIDES:+;$WINEDLLOVERRIDES}"
export WINEDEBUG=${WINEDEBUG:--all}        # Wine's fixme lines, unless asked for

if [[ ! -e $prefix/.made ]]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [[ ! -e $prefix/.made ]]; then
      wineboot -i >/dev/null 2>&1
      wineserver -w
      touch "$prefix/.made"
    fi
  ) 9>"$prefix.lock"
fi
exec wine "$@"
