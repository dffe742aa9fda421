#!/bin/sh
# card_drive_session.sh PREFIX CARD PROGRAM [ARGS...]: runs a Windows test
# program as own_wine_session.sh does, in a prefix (made anew) whose drive E:
# is a card reader: a removable drive on the folder CARD (emptied first).
case "$1" in
    /*) ;;
    *) echo "card_drive_session.sh: an absolute prefix of the test's own is needed" >&2; exit 2 ;;
esac
prefix="$1"
card="$2"
shift 2
export WINEPREFIX="$prefix"
WINEPREFIX="$prefix" wineserver -k 2>/dev/null
rm -rf "$prefix" "$card"
mkdir -p "$prefix" "$card" || exit 1
wineboot -i >/dev/null 2>&1
# Wine's mount manager takes the drive types from the registry when a session
# starts: "floppy" is what Windows calls a removable drive.
wine reg add 'HKLM\Software\Wine\Drives' /v e: /t REG_SZ /d floppy /f >/dev/null 2>&1 || exit 1
ln -s "$card" "$prefix/dosdevices/e:" || exit 1
wineserver -w
exec "$(dirname "$0")/../support/own_wine_session.sh" "$prefix" "$@"
