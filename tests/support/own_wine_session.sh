#!/bin/sh
# own_wine_session.sh PREFIX PROGRAM [ARGS...]: runs a Windows test program
# under wine in a prefix of its own, in a wine session started with this
# environment. Some of wine's shell (the recycle bin) lives in processes of
# the session and keeps the environment of whatever started the session; a
# shared prefix would give the test another program's trash.
# Every wineserver -k below ends this prefix's programs only: never run
# without one, which would be the user's default prefix.
case "$1" in
    /*) ;;
    *) echo "own_wine_session.sh: an absolute prefix of the test's own is needed" >&2; exit 2 ;;
esac
export WINEPREFIX="$1"
shift
WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null
# A new prefix is made in a session of its own first: the shell's folders
# are not ready within the session that makes them.
if [ ! -d "$WINEPREFIX/drive_c" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
wine "$@"
status=$?
WINEPREFIX="$WINEPREFIX" wineserver -k 2>/dev/null
exit $status
