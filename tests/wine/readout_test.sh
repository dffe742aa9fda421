#!/usr/bin/env bash
# One read-out end to end under wine, in real time: the adapter simulator (a
# Linux program) on a pseudo-terminal that a wine prefix of this test's own
# has as its COM1, and velko.exe itself (offscreen) in a working folder of its
# own. The adapter prints unasked when plugged in; the stored file must hold
# exactly the bytes the simulator sent, scrambled as VELKO stores by default.
#   tests/wine/readout_test.sh VELKO_EXE ADAPTER_SIM WORK
# WORK (made anew) holds the prefix, the working folder and the logs.
set -euo pipefail

exe="$(readlink -f "$1")"
sim="$(readlink -f "$2")"
work="$3"

rm -rf "$work"
mkdir -p "$work/folder" "$work/home"
work="$(cd "$work" && pwd)"
export WINEPREFIX="$work/prefix"
export HOME="$work/home"  # wine links the prefix's Documents and Desktop into it
export WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="mscoree,mshtml="
link="$work/com1"
sim_pid=""
velko_pid=""
finish() {
    [ -z "$sim_pid" ] || kill "$sim_pid" 2>/dev/null || true
    # This test's prefix only, never the user's default one.
    WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
}
trap finish EXIT

wineboot -i >/dev/null 2>&1
wineserver -w
# Wine makes COM1 of the machine's first serial port at each start unless its
# registry names another device: the simulator's link.
wine reg add 'HKLM\Software\Wine\Ports' /v COM1 /d "$link" /f >/dev/null 2>&1
wineserver -w

"$sim" --link "$link" --paced --plug-in-every 60 --plug-in-after 2 --length 900 --seed 21 \
    --burst 128 --save-sent "$work/sent.bin" --verbose 2>"$work/sim.log" &
sim_pid=$!
for _ in $(seq 50); do [ -L "$link" ] && break; sleep 0.1; done
[ -L "$link" ] || { echo "FAILED: the simulator made no pseudo-terminal"; cat "$work/sim.log"; exit 1; }

(cd "$work/folder" && QT_QPA_PLATFORM=offscreen exec wine "$exe" >"$work/velko.log" 2>&1) &
velko_pid=$!

printouts() { find "$work/folder" -maxdepth 1 -type f -name '*.txt' ! -name '.*'; }
stored=""
for _ in $(seq 600); do
    stored="$(printouts)"
    [ -n "$stored" ] && break
    sleep 0.1
done
kill "$sim_pid"
wait "$sim_pid" || true  # writes what it sent on SIGTERM
sim_pid=""
WINEPREFIX="$work/prefix" wineserver -k || true
wait "$velko_pid" 2>/dev/null || true

if [ -z "$stored" ]; then
    echo "FAILED: no printout file within 60 s"
    tail -n 20 "$work/sim.log"
    exit 1
fi
if [ "$(printf '%s\n' "$stored" | wc -l)" -ne 1 ]; then
    echo "FAILED: more than one printout file: $stored"
    exit 1
fi
size="$(stat -c %s "$work/sent.bin")"
if [ "$size" -ne 900 ]; then
    echo "FAILED: the simulator sent $size bytes, not 900"
    exit 1
fi
# 0xFF, byte i of the text (from 1) XOR (i mod 255), CR LF.
perl -e 'local $/; my $t = <STDIN>; my $o = "\xFF";
         for my $i (1 .. length $t) { $o .= chr(ord(substr($t, $i - 1, 1)) ^ ($i % 255)) }
         binmode STDOUT; print $o, "\r\n";' <"$work/sent.bin" >"$work/expected.bin"
if ! cmp "$work/expected.bin" "$stored"; then
    echo "FAILED: $(basename "$stored") is not the scrambled printout the simulator sent"
    exit 1
fi
echo "stored byte-exact: $(basename "$stored") ($(stat -c %s "$stored") bytes)"

# The export of the month the printout names, by the Windows program from the
# command line: the original unchanged, the list with its fingerprint, every
# text file with a byte-order mark and CR LF (the bytes themselves are pinned
# by the core tests, which run under wine as well).
journal="$work/folder/velko-journal.csv"
[ -f "$journal" ] || { echo "FAILED: no journal beside the printout"; exit 1; }
# "Ausdruckzeit" (yyyymmdd_hhmm) is the 15th column of the stored entry.
printed="$(perl -ne 'my @f = split /;/; print $f[14] if $f[3] eq "gespeichert"' "$journal")"
period="${printed:0:4}-${printed:4:2}"
[[ "$period" =~ ^[0-9]{4}-[0-9]{2}$ ]] || { echo "FAILED: no printout time in the journal"; exit 1; }
name="$(basename "$stored")"
if ! (cd "$work" && QT_QPA_PLATFORM=offscreen wine "$exe" --export "$period" export \
    --ordner folder >"$work/export.log" 2>&1); then
    echo "FAILED: velko.exe --export $period ended with an error"
    cat "$work/export.log"
    exit 1
fi
WINEPREFIX="$work/prefix" wineserver -k || true
cmp "$stored" "$work/export/Originale/$name" ||
    { echo "FAILED: the exported original differs from the stored file"; exit 1; }
sha="$(sha256sum "$stored" | cut -d' ' -f1)"
csv="$work/export/ausdrucke.csv"
header=$'\xEF\xBB\xBFGer\xC3\xA4te-Nr.;Halle-Nr.;Ger\xC3\xA4tename;Ausdruck-Nr.;Datum Uhrzeit;Datei;Gespeichert am;Quelle;SHA-256\r'
[ "$(head -n1 "$csv")" = "$header" ] || { echo "FAILED: the list's first line"; exit 1; }
[ "$(grep -c $';Adapter COM 1;'"$sha"$'\r$' "$csv")" -eq 1 ] ||
    { echo "FAILED: the list has no row for $name with its SHA-256"; cat "$csv"; exit 1; }
for f in "$csv" "$work/export/Lesbar/$name" "$work/export/velko-export.txt"; do
    [ "$(head -c3 "$f")" = $'\xEF\xBB\xBF' ] || { echo "FAILED: $f has no byte-order mark"; exit 1; }
    if perl -ne 'exit 1 if /(?<!\r)\n/' "$f"; then :; else
        echo "FAILED: $f has a line without CR LF"; exit 1
    fi
done
[ -s "$work/export/uebersicht.pdf" ] || { echo "FAILED: no uebersicht.pdf"; exit 1; }
echo "exported $period under wine: $name, its list row, its readable text and the PDF"
