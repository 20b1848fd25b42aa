#!/bin/bash
# Benchmark: the edits that only reorder or recolour pixels (flips, quarter and half turns,
# transposition, negative, greyscale, the colour swaps) on a 4000x3000 24-bit picture,
# each against one memcpy of the same frame in the same process, alternately, several
# rounds. Prints the medians of processor and wall time and the ratios edit / memcpy
# (the aim: each within 4).
# Usage: bench/bench-edits.sh [rounds]   (LUMORA_BUILD picks the build directory)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
rounds=${1:-9}
tool=$(bench_tool lumora_bench_ops)
pic="$work/load-4000x3000.bmp"
bench_plasma "$pic" "bmp3:$pic" 4000x3000 42 -type TrueColor
"$tool" edits "$pic" "$rounds"
