#!/usr/bin/env bash
# Start-up time, peak memory and idle CPU of VELKO next to a bare Qt window.
#   bench/startup/run.sh BUILD_DIR [--runs N] [--idle S] [--settle S] [--keep]
# BUILD_DIR is a configured build tree, best a Release one. The three targets
# are built first; the programs run in a virtual X server (xvfb-run), each in
# a temporary working folder holding a copy of data/.
set -euo pipefail
build="${1:?usage: bench/startup/run.sh BUILD_DIR [--runs N] [--idle S] [--settle S] [--keep]}"
shift
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cmake --build "$build" --target velko bench_minimal_window velko_startup_bench
exec xvfb-run -a -s "-screen 0 1280x1024x24" "$build/bench/velko_startup_bench" \
    --data "$root/data" "$@" \
    velko="$build/velko" bench_minimal_window="$build/bench/bench_minimal_window"
