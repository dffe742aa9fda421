#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of VELKO next to a bare Qt window.
#   bench/startup/run.sh BUILD_DIR [--runs N] [--idle S] [--settle S] [--keep]
# BUILD_DIR is a configured build tree, best a Release one. The three targets
# are built first; the programs run in a virtual X server (xvfb-run), each in
# a temporary working folder holding a copy of data/. A serial port that shows
# DSR or CD (the console ttyS0 of some virtual machines does) is a plugged-in
# adapter to VELKO: it starts a read-out at once, which runs in the first
# seconds of the idle span; --settle 8 measures after it, and VELKO_COM1= to
# VELKO_COM8= (set, empty) measure without a port.
set -euo pipefail
build="${1:?usage: bench/startup/run.sh BUILD_DIR [--runs N] [--idle S] [--settle S] [--keep]}"
shift
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cmake --build "$build" --target velko bench_minimal_window velko_startup_bench
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/velko_startup_bench" \
    --data "$root/data" "$@" \
    velko="$build/velko" bench_minimal_window="$build/bench/bench_minimal_window"
