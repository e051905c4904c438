#!/usr/bin/env bash
# The Windows setup program under Wine, in a private Wine prefix: a silent
# install for the current user (files, the entry in the user's installed
# programs, the Start-menu shortcut), the installed program started where it
# is installed and closed, saving its position beside itself, an update over
# it that keeps the saved position, and a silent uninstall through the
# registered command that removes everything it installed and keeps
# Tarnvel.ini.
#   test_installer.sh <setup.exe> <version> [<Tarnvel.exe it should install> [<zip>]]
# Needs wine (64-bit), xdotool and an X display with a window manager for
# the installed program (tarnvel_desktop_session gives one); the setup runs
# without: a silent setup shows no window. TARNVEL_WINE_PREFIX_TEMPLATE names
# a fresh prefix to copy rather than make.
# It stays a shell script beside the harness's AppUnderTest: the setup, reg,
# cmd and taskkill are Windows command-line programs in the setup's own
# prefix, and the one program start it makes is the installed program where
# the setup put it, found by its window, inside the harness's session.
set -uo pipefail

setup=$(realpath "$1")
version=$2
exe=${3:+$(realpath "$3")}
zip=${4:+$(realpath "$4")}
display=${DISPLAY:-}

work=$(mktemp -d)
export WINEPREFIX="$work/prefix" HOME="$work/home" WINEDEBUG=-all
# No Mono or Gecko downloads, and no menu entries or file associations of
# Wine's own in the user's desktop.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$HOME"
# This prefix's server only, found by its WINEPREFIX.
trap 'wineserver -k 2>/dev/null; rm -rf "$work"' EXIT

passed=0
failed=0
check() { # check <what> <command...>
    local what=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAIL: $what"
    fi
}
same_text() { [[ "$1" == "$2" ]] || { printf 'expected:\n%s\ngot:\n%s\n' "$2" "$1"; false; }; }
# Every file under a folder, relative to it, sorted.
contents() { (cd "$1" 2>/dev/null && find . -type f -printf '%P\n' | LC_ALL=C sort); }
# A Windows program in the prefix, bounded: a setup that waits for an
# answer that never comes fails instead of hanging the test.
run_wine() { timeout 120 wine "$@"; }
# Waits until every program of the prefix has ended (an uninstaller goes on
# from a copy of itself after the started one returns), at most 120 s.
wait_prefix_idle() { timeout 120 wineserver -w; }
windows_path() { run_wine cmd /c echo "$1" | tr -d '\r'; }
unix_path() { winepath -u "$1" 2>/dev/null | tr -d '\r'; }
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tarnvel'
# The values of the uninstall key as "name=value" lines, sorted.
registered() {
    run_wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r' |
        sed -n 's/^ \{4\}\([A-Za-z]*\) \{4\}REG_[A-Z_]* \{4\}\(.*\)$/\1=\2/p' | LC_ALL=C sort
}
registered_value() { registered | sed -n "s/^$1=//p"; }

if [[ -n ${TARNVEL_WINE_PREFIX_TEMPLATE:-} ]]; then
    cp -a "$TARNVEL_WINE_PREFIX_TEMPLATE" "$WINEPREFIX" || { echo "FAIL: no copy of the Wine prefix"; exit 1; }
else
    timeout 300 wineboot -i >/dev/null 2>&1 && wait_prefix_idle || { echo "FAIL: no Wine prefix"; exit 1; }
fi

# --- the portable download ---
if [[ -n $zip ]]; then
    check "the zip holds the program and its read-me" \
        same_text "$(cmake -E tar tf "$zip" | LC_ALL=C sort)" $'README.txt\nTarnvel.exe'
    unpacked="$work/unpacked"
    mkdir -p "$unpacked" && (cd "$unpacked" && cmake -E tar xf "$zip")
    check "the zip's program is the one given" cmp -s "$exe" "$unpacked/Tarnvel.exe"
fi

# --- the setup program itself ---
check "the setup is a 64-bit program" same_text "$(od -An -tx1 -j$(( $(od -An -tu4 -j60 -N4 "$setup") + 4 )) -N2 "$setup" | tr -d ' ')" "6486"
check "the setup asks for no administrator rights" grep -qa 'level="asInvoker"' "$setup"

# --- install ---
local_appdata=$(windows_path '%LOCALAPPDATA%')
install_dir_windows="$local_appdata\\Programs\\Tarnvel"
install_dir=$(unix_path "$install_dir_windows")
shortcut="$(unix_path "$(windows_path '%APPDATA%')")/Microsoft/Windows/Start Menu/Programs/Tarnvel.lnk"
check "silent install" run_wine "$setup" /S
check "installed files" same_text "$(contents "$install_dir")" $'README.txt\nTarnvel.exe\nUninstall.exe'
if [[ -n $exe ]]; then
    check "the installed program is the one given" cmp -s "$exe" "$install_dir/Tarnvel.exe"
fi
check "the read-me names the version" grep -qF "Tarnvel $version for Windows" "$install_dir/README.txt"

# --- the entry in the user's installed programs ---
size_kib=$(( $(cat "$install_dir"/* | wc -c) / 1024 ))
check "uninstall entry" same_text "$(registered | grep -v '^EstimatedSize=')" "$(LC_ALL=C sort <<END
DisplayIcon=$install_dir_windows\\Tarnvel.exe,0
DisplayName=Tarnvel
DisplayVersion=$version
InstallLocation=$install_dir_windows
NoModify=0x1
NoRepair=0x1
Publisher=The Tarnvel developers
QuietUninstallString="$install_dir_windows\\Uninstall.exe" /S
UninstallString="$install_dir_windows\\Uninstall.exe"
END
)"
estimated=$(registered_value EstimatedSize)
check "EstimatedSize is the installed size in KiB ($estimated vs $size_kib)" \
    test $(( ${estimated:-0} )) -ge $((size_kib - 1)) -a $(( ${estimated:-0} )) -le $((size_kib + 1))

# --- the Start-menu shortcut ---
check "Start-menu shortcut" test -f "$shortcut"
check "it starts the installed program" \
    grep -qiF "$install_dir_windows\\Tarnvel.exe" <(strings -el "$shortcut" 2>/dev/null; strings "$shortcut")

# --- the installed program starts where it is installed and saves there ---
# Started as the shortcut starts it, its window found, and closed as
# Windows closes a program (WM_CLOSE, from taskkill without /f): the first
# run saves the position it opened at into Tarnvel.ini beside the program.
started_and_saved() {
    local pid window
    [[ -n $display ]] || { echo "no X display to start the installed program on"; return 1; }
    # Wine's services started by the setup have no display, and a program
    # started beside them would have none either: a fresh start.
    wait_prefix_idle
    DISPLAY=$display wine "$install_dir_windows\\Tarnvel.exe" >/dev/null 2>&1 &
    pid=$!
    window=$(DISPLAY=$display timeout 60 xdotool search --sync --onlyvisible --pid "$pid" --name '^Tarnvel$' | head -n 1)
    [[ -n $window ]] || { echo "no window"; kill "$pid"; return 1; }
    DISPLAY=$display run_wine taskkill /im Tarnvel.exe >/dev/null 2>&1
    timeout 30 tail --pid="$pid" -f /dev/null || { echo "still running"; kill "$pid"; return 1; }
    wait "$pid" || { echo "exit code $?"; return 1; }
    same_text "$(cat "$install_dir/Tarnvel.ini" 2>/dev/null)" $'[POS]\r\nLeft=100\r\nTop=100\r'
}
check "the installed program starts and saves beside itself" started_and_saved
rm -f "$install_dir/Tarnvel.ini"

# --- an update over the installed program keeps the saved position ---
position="$work/position.ini"
printf '[POS]\r\nLeft=250\r\nTop=120\r\n' >"$position"
cp "$position" "$install_dir/Tarnvel.ini"
check "silent update" run_wine "$setup" /S
check "the update keeps Tarnvel.ini" cmp "$position" "$install_dir/Tarnvel.ini"
check "and installs the same files" same_text "$(contents "$install_dir")" \
    $'README.txt\nTarnvel.exe\nTarnvel.ini\nUninstall.exe'

# --- uninstall, as Windows runs it: the registered quiet command ---
uninstall() {
    local command uninstaller
    command=$(registered_value QuietUninstallString)
    [[ $command == '"'*'" /S' ]] || { echo "not a quiet uninstall command: $command"; return 1; }
    uninstaller=${command#\"}
    uninstaller=${uninstaller%\" /S}
    run_wine "$(unix_path "$uninstaller")" /S && wait_prefix_idle
}
check "silent uninstall" uninstall
check "it leaves exactly Tarnvel.ini" same_text "$(contents "$install_dir")" "Tarnvel.ini"
check "Tarnvel.ini is unchanged" cmp "$position" "$install_dir/Tarnvel.ini"
check "the shortcut is gone" test ! -e "$shortcut"
check "the uninstall entry is gone" same_text "$(registered)" ""

# --- without a saved position nothing is left, not even the folder ---
rm "$install_dir/Tarnvel.ini"
check "install again" run_wine "$setup" /S
check "uninstall again" uninstall
check "the folder is gone" test ! -e "$install_dir"
check "the Programs folder is kept" test -d "$(dirname "$install_dir")"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]]
