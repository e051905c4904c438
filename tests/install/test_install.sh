#!/usr/bin/env bash
# make install / make uninstall against a temporary prefix: the installed
# layout, the launcher entry, the AppStream description, the icon found
# through the icon theme, what uninstall removes and keeps, and the refusal
# of a prefix the user could not write.
#   test_install.sh <source dir> <build dir> <theme_icon program>
set -uo pipefail

source_dir=$1
build_dir=$2
theme_icon=$3

# Installs here run as the user they are for, never under sudo.
unset SUDO_USER

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work" # other users (nobody, below) must reach the prefixes

passed=0
failed=0
skipped=0 # a check that could not run here: the whole test is reported skipped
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

install_into() { cmake --install "$build_dir" --prefix "$1" >"$work/out" 2>&1; }
uninstall_from() { cmake "-DCMAKE_INSTALL_PREFIX=$1" -P "$source_dir/cmake/Uninstall.cmake" >"$work/out" 2>&1; }
# Every file and link under a folder, relative to it, sorted.
contents() { (cd "$1" && find . \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort); }
# A PNG's width x height, from its header.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{ printf "%dx%d", $3 * 256 + $4, $7 * 256 + $8 }'; }
same_text() { [[ "$1" == "$2" ]] || { printf 'expected:\n%s\ngot:\n%s\n' "$2" "$1"; false; }; }
# The command's output has text, however CMake wrapped its lines.
output_has() {
    tr -s ' \n' '  ' <"$work/out" | grep -qF -- "$1" || { echo "--- output:"; cat "$work/out"; false; }
}

# --- install: the layout ---
prefix="$work/home/.local"
check "install into a new prefix" install_into "$prefix"
icons=""
for size in 16 32 48 64 128 256; do
    icons+="share/icons/hicolor/${size}x${size}/apps/tarnvel.png"$'\n'
done
check "installed files" same_text "$(contents "$prefix")" \
    "$(printf 'bin/tarnvel\nlib/tarnvel/Tarnvel\nshare/applications/tarnvel.desktop\nshare/metainfo/io.github.tarnvel.Tarnvel.metainfo.xml\n%s' "$icons" | LC_ALL=C sort)"
check "the command is a link to the executable" \
    same_text "$(readlink -f "$prefix/bin/tarnvel")" "$(readlink -f "$prefix/lib/tarnvel/Tarnvel")"
check "the executable runs" test -x "$prefix/lib/tarnvel/Tarnvel"
check "the executable's folder is the user's" test -w "$prefix/lib/tarnvel"
for size in 16 32 48 64 128 256; do
    check "icon ${size}x${size}" same_text \
        "$(png_size "$prefix/share/icons/hicolor/${size}x${size}/apps/tarnvel.png")" "${size}x${size}"
done

# --- the launcher entry ---
entry="$prefix/share/applications/tarnvel.desktop"
check "desktop-file-validate" desktop-file-validate "$entry"
check "Exec runs the command by its full path" grep -qxF "Exec=\"$prefix/bin/tarnvel\"" "$entry"
for line in Icon=tarnvel 'Categories=Game;CardGame;' StartupNotify=true StartupWMClass=Tarnvel; do
    check "entry has $line" grep -qxF "$line" "$entry"
done
spaced="$work/it's 100% mine/.local"
check "install into a prefix with blanks and %" install_into "$spaced"
check "its entry is valid" desktop-file-validate "$spaced/share/applications/tarnvel.desktop"
check "its Exec quotes the path" grep -qxF "Exec=\"${spaced//%/%%}/bin/tarnvel\"" "$spaced/share/applications/tarnvel.desktop"

# --- the AppStream description ---
metainfo="$prefix/share/metainfo/io.github.tarnvel.Tarnvel.metainfo.xml"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:[A-Z]*=//p' "$build_dir/CMakeCache.txt")
check "appstreamcli validate" appstreamcli validate --no-net "$metainfo"
# The whole prefix: the description together with the launcher entry it
# names and the icon that entry names.
check "appstreamcli validate-tree" appstreamcli validate-tree --no-net "$prefix"
check "it describes this version ($version)" grep -qF "<release version=\"$version\"" "$metainfo"
check "it launches the installed entry" grep -qF '<launchable type="desktop-id">tarnvel.desktop</launchable>' "$metainfo"

# --- the icon found by name through the icon theme ---
check "the theme has the icon in every size" same_text \
    "$(XDG_DATA_DIRS="$prefix/share:/usr/share" QT_QPA_PLATFORM=offscreen "$theme_icon" tarnvel)" \
    "16x16 32x32 48x48 64x64 128x128 256x256"

# --- uninstall ---
printf '[POS]\nLeft=10\nTop=20\n' >"$prefix/lib/tarnvel/Tarnvel.ini"
check "uninstall" uninstall_from "$prefix"
check "uninstall leaves exactly Tarnvel.ini" same_text "$(contents "$prefix")" "lib/tarnvel/Tarnvel.ini"
check "uninstall says Tarnvel.ini was kept" output_has "Kept: $prefix/lib/tarnvel/Tarnvel.ini"
check "Tarnvel.ini is unchanged" same_text "$(cat "$prefix/lib/tarnvel/Tarnvel.ini")" $'[POS]\nLeft=10\nTop=20'
check "uninstall without a position file" uninstall_from "$spaced"
check "leaves no file" same_text "$(contents "$spaced")" ""
check "and no folder of its own" test ! -e "$spaced/lib/tarnvel"

# --- refusal of a prefix the user cannot write ---
refused() { # refused <reason text> <prefix> <command...>: failed, said why, installed nothing
    local reason=$1 target=$2
    shift 2
    if "$@" >"$work/out" 2>&1; then
        echo "--- installed where it should refuse:"
        cat "$work/out"
        return 1
    fi
    output_has "Tarnvel was not installed: $reason" && output_has "make install" &&
        same_text "$(contents "$target" 2>/dev/null)" ""
}
locked="$work/locked"
mkdir -p "$locked"
if [[ $(id -u) -eq 0 ]]; then
    # Root can write anywhere: the user is played by nobody.
    as_nobody=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
    if "${as_nobody[@]}" test -r "$build_dir/cmake_install.cmake"; then
        check "refused: not writable" refused "$locked cannot be written by nobody" "$locked" \
            "${as_nobody[@]}" cmake --install "$build_dir" --prefix "$locked"
    else
        echo "SKIP: nobody cannot read $build_dir, so cannot run the install as that user"
        skipped=1
    fi
    check "refused: under sudo" refused "\`sudo make install\`" "$work/sudo" \
        env SUDO_USER=someone cmake --install "$build_dir" --prefix "$work/sudo"
    # Root installing into another user's folder.
    chown nobody "$locked"
    reason="$locked belongs to nobody"
else
    chmod 555 "$locked"
    reason="$locked cannot be written by $(id -un)"
fi
check "refused: $reason" refused "$reason" "$locked" cmake --install "$build_dir" --prefix "$locked"
check "make install refuses before it builds" refused "$reason" "$locked" \
    env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL make -s -C "$source_dir" install "PREFIX=$locked" "BUILD=$work/no-build"
check "make install built nothing" test ! -e "$work/no-build"
chmod 755 "$locked"

echo "$passed passed, $failed failed"
[[ $failed -eq 0 ]] || exit 1
# ctest's skip code (SKIP_RETURN_CODE in tests/CMakeLists.txt).
[[ $skipped -eq 0 ]] || exit 77
