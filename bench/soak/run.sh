#!/usr/bin/env bash
# 1,000 read-outs in a row through the real velko program over a pseudo-
# terminal, each ended by the program's 2 s of silence: about 45 minutes.
#   bench/soak/run.sh BUILD_DIR [--count N] [--length BYTES] [--keep]
# Prints the files found against the read-outs made, and the program's
# resident memory (VmRSS, peak VmHWM) and open descriptors after the 10th and
# after the last read-out. Exits non-zero when a file is missing, extra, or
# not byte for byte the printout the adapter sent.
set -euo pipefail
build="${1:?usage: bench/soak/run.sh BUILD_DIR [--count N] [--length BYTES] [--keep]}"
shift
cmake --build "$build" --target velko velko_soak_real
exec "$build/bench/velko_soak_real" --velko "$build/velko" "$@"
