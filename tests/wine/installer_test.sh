#!/usr/bin/env bash
# The installer under wine, in a wine prefix of this test's own: installed
# silently, the program started through its start-menu shortcut in an X server
# of the test's own, its "Beenden" clicked; the user's VELKO folder in
# Documents must then hold the shipped files and the settings. Uninstalled
# silently, the program goes and that folder stays.
#   tests/wine/installer_test.sh SETUP_EXE WORK
# WORK (made anew) holds the prefix, the wine user's home and the logs.
set -euo pipefail

setup="$(readlink -f "$1")"
work="$2"

rm -rf "$work"
mkdir -p "$work/home"
work="$(cd "$work" && pwd)"
export WINEPREFIX="$work/prefix"
export HOME="$work/home"  # wine links the prefix's Documents and Desktop into it
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
x_pid=""
finish() {
    # This test's prefix only, never the user's default one.
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
    [ -z "$x_pid" ] || kill "$x_pid" 2>/dev/null || true
}
trap finish EXIT

status=0
fail() {
    echo "FAILED: $*"
    status=1
}

# The X server first: wine's desktop process, started with the prefix's
# server, draws every window of the prefix on it. -displayfd: the server
# takes a free display and writes its number.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
x_pid=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "FAILED: Xvfb did not start"; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"

wineboot -i >/dev/null 2>&1
wineserver -w
user_dir="$WINEPREFIX/drive_c/users/$(id -un)"

wine "$setup" /S
wineserver -w
program="$user_dir/AppData/Local/Programs/VELKO"
shortcut="$user_dir/AppData/Roaming/Microsoft/Windows/Start Menu/Programs/VELKO/VELKO.lnk"
[ -f "$program/velko.exe" ] || { echo "FAILED: velko.exe is not in $program"; exit 1; }
[ -f "$shortcut" ] || { echo "FAILED: no start-menu entry"; exit 1; }
wine reg query 'HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\VELKO' \
    /v DisplayVersion 2>/dev/null | grep -q DisplayVersion || fail "no entry in the user's Apps"
wineserver -w

# As the start menu does: the shortcut, with its arguments and folder. The
# window takes a second or two, more on a machine busy with other builds.
wine start /unix "$shortcut" >"$work/start.log" 2>&1
window="$(timeout 120 xdotool search --sync --onlyvisible --name '^VELKO Version' | head -n1)" ||
    {
        echo "FAILED: no VELKO window within 120 s on $DISPLAY" \
            "(X server $(kill -0 "$x_pid" 2>/dev/null && echo running || echo gone)); its windows:"
        for w in $(xdotool search --name '.' 2>/dev/null); do xdotool getwindowname "$w"; done
        cat "$work/start.log"
        exit 1
    }
echo "the installed program shows its window"

documents="$(readlink -f "$user_dir/Documents")"
folder="$documents/VELKO"
for f in fehtolv TOLVARI1.TLV auslesen.htm drucker.htm dateiname.htm tolvaris.htm; do
    cmp -s "$program/data/$f" "$folder/$f" || fail "$f is not in the user's VELKO folder"
done
# The first start writes the defaults; "Beenden" writes the file anew.
ini_before="$(stat -c '%i %.9Y' "$folder/velko.ini" 2>/dev/null || echo none)"

# "Beenden" lies below the tabs at their right edge: the tabs take 660 x 652
# pixels from (8, 8), the button is 150 wide and 36 high, 12 below them.
sleep 1
xdotool mousemove --window "$window" $((8 + 660 - 75)) $((8 + 652 + 12 + 18)) click 1
for _ in $(seq 200); do xdotool search --name '^VELKO Version' >/dev/null || break; sleep 0.1; done
xdotool search --name '^VELKO Version' >/dev/null && fail "the window is still there after Beenden"
wineserver -w

[ -f "$folder/velko.ini" ] || fail "no velko.ini in the user's VELKO folder"
ini_after="$(stat -c '%i %.9Y' "$folder/velko.ini" 2>/dev/null || echo none)"
[ "$ini_after" != "$ini_before" ] || fail "Beenden did not write velko.ini"
lines="$(wc -l <"$folder/velko.ini" 2>/dev/null || echo 0)"
[ "$lines" -eq 21 ] || fail "velko.ini has $lines lines, not 21"
# Line 20 is the card folder as Windows writes it: the working folder at first.
sed -n 20p "$folder/velko.ini" | tr -d '\r' | grep -q '^[A-Z]:\\' ||
    fail "line 20 of velko.ini is not a Windows folder: $(sed -n 20p "$folder/velko.ini")"

uninstaller="$program/uninstall.exe"
wine "$uninstaller" /S
wineserver -w
# The uninstaller runs as a copy of itself, which wineserver -w waits for.
[ ! -e "$program/velko.exe" ] || fail "velko.exe is still there after uninstalling"
[ ! -e "$shortcut" ] || fail "the start-menu entry is still there after uninstalling"
for f in velko.ini fehtolv; do
    [ -f "$folder/$f" ] || fail "uninstalling took $f from the user's VELKO folder"
done
[ "$status" -eq 0 ] && echo "installed, started, ended with Beenden, uninstalled: the user's folder stays"
exit "$status"
