#!/bin/sh
# own_wine_session.sh PREFIX PROGRAM [ARGS...]: runs a Windows test program
# under wine in a prefix of its own, in a wine session started with this
# environment. Some of wine's shell (the recycle bin) lives in processes of
# the session and keeps the environment of whatever started the session; a
# shared prefix would give the test another program's trash.
export WINEPREFIX="$1"
shift
wineserver -k 2>/dev/null
# A new prefix is made in a session of its own first: the shell's folders
# are not ready within the session that makes them.
if [ ! -d "$WINEPREFIX/drive_c" ]; then
    wineboot -i >/dev/null 2>&1
    wineserver -w
fi
wine "$@"
status=$?
wineserver -k 2>/dev/null
exit $status
