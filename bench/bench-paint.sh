#!/bin/bash
# Benchmark: painting the workload's 4000x3000 photo (w/a.jpg of make-workload.sh) fitted
# into a 1280x1024 window under Wine, as the main window draws it in BestFit
# (StretchDIBits, COLORONCOLOR), against decoding the same file (a repeated load in the
# same process); and, for comparison, the paint of the picture scaled once to the fitted
# size. Prints the medians and the ratios paint / decode.
# Usage: bench/bench-paint.sh WORKLOAD_DIR [rounds]   (LUMORA_BUILD picks the build)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
data=${1:?usage: bench-paint.sh WORKLOAD_DIR [rounds]}
rounds=${2:-9}
bench_wine_session
tool="$build/bench/lumora_bench_paint.exe.so"
[ -f "$tool" ] || make -C "$build" -j2 lumora_bench_paint.exe >/dev/null
timeout -k 5 300 wine "$tool" "$(winpath "$data/w/a.jpg")" "$rounds" </dev/null
