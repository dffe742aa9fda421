#!/usr/bin/env bash
# Start-up of velko.exe under wine next to a bare Qt window built the same
# way (same compilers, same Qt DLLs and plugins, beside velko.exe), in one run
# of the start-up bench: the time from process start until the window is
# mapped, and the ratio of the medians.
#   bench/startup/windows.sh WIN_BUILD LINUX_BUILD [--runs N]
# WIN_BUILD is scripts/build-windows' folder (velko.exe built), LINUX_BUILD a
# configured Linux build tree (for velko_startup_bench). Wine runs in a prefix
# of its own under WIN_BUILD, ended by its own "wineserver -k". Wine gives the
# machine's own serial ports (ttyS0 ...) to COM1 and up, so VELKO opens COM 1
# at start as on a PC with a port.
set -euo pipefail
win="$(cd "${1:?usage: bench/startup/windows.sh WIN_BUILD LINUX_BUILD [--runs N]}" && pwd)"
linux="$(cd "${2:?usage: bench/startup/windows.sh WIN_BUILD LINUX_BUILD [--runs N]}" && pwd)"
shift 2
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

cmake --build "$win" --target velko bench_minimal_window
cmake --build "$linux" --target velko_startup_bench

export WINEPREFIX="$win/wine/startup-bench"
export WINEDLLOVERRIDES="mscoree,mshtml="  # no Mono or Gecko prompts
export WINEDEBUG="${WINEDEBUG:--all}"
rm -rf "$WINEPREFIX"
mkdir -p "$WINEPREFIX"
trap 'wineserver -k 2>/dev/null || true' EXIT
wineboot -i >/dev/null 2>&1
wineserver -w
# The prefix's server stays up between the runs, as it does on a desktop
# where wine is in use; its start is no part of either program's start.
wineserver -p

# The bench starts a program without arguments: one small launcher each.
launchers="$win/wine/startup-launchers"
mkdir -p "$launchers"
for exe in velko bench_minimal_window; do
    printf '#!/bin/sh\nexec wine "%s"\n' "$win/$exe.exe" >"$launchers/$exe"
    chmod +x "$launchers/$exe"
done

xvfb-run -a -s "-screen 0 1280x1024x24" "$linux/bench/velko_startup_bench" \
    --data "$root/data" --idle 2 --settle 1 "$@" \
    velko.exe="$launchers/velko" bench_minimal_window.exe="$launchers/bench_minimal_window"
