#!/bin/bash
# Benchmark: the Targa and PCX codecs against ImageMagick on a 4000x3000 photo-like
# picture, in the same command: loading a run-length 24-bit Targa and a 24-bit
# (three-plane) PCX file, both made by convert, into the current image, against convert
# decoding them; and writing a 24-bit Targa (our side loads a 24-bit BMP and saves it as
# Save As does) against convert turning the PPM into a Targa. Prints the medians of the
# times and the peak memory (/usr/bin/time -f %M, of one run) with their ratios ours /
# reference (below 1 = ours is faster or smaller).
# Usage: bench/bench-pcx-tga.sh [runs]   (LUMORA_BUILD picks the build directory, default build/)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
runs=${1:-1}
load=$(bench_tool lumora_bench_load)
save=$(bench_tool lumora_bench_save)
base="$work/pcxtga-4000x3000"
bench_plasma "$base.ppm" "ppm:$base.ppm" 4000x3000 42 -type TrueColor -depth 8
[ -s "$base.bmp" ] || /usr/bin/convert "$base.ppm" -type TrueColor "bmp3:$base.bmp"
[ -s "$base.tga" ] || /usr/bin/convert "$base.ppm" -type TrueColor -compress RLE "$base.tga"
[ -s "$base.pcx" ] || /usr/bin/convert "$base.ppm" -type TrueColor "$base.pcx"

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

# One workload: label, then our command and the reference's, separated by "--".
compare() {
  local label=$1 ours=() ref=() a=() b=() i
  shift
  while [ "$1" != "--" ]; do ours+=("$1"); shift; done
  shift
  ref=("$@")
  bench_check "${ours[@]}"
  for ((i = 0; i < runs; i++)); do a+=("$(bench_seconds "${ours[@]}")"); b+=("$(bench_seconds "${ref[@]}")"); done
  local ma mb ka kb
  ma=$(bench_median "${a[@]}"); mb=$(bench_median "${b[@]}")
  ka=$(peak "${ours[@]}"); kb=$(peak "${ref[@]}")
  printf '%s: lumora %s s, convert %s s, time ratio %s; peak %s KB vs %s KB, memory ratio %s (median of %d)\n' \
    "$label" "$(bench_secs "$ma")" "$(bench_secs "$mb")" "$(bench_ratio "$ma" "$mb")" "$ka" "$kb" \
    "$(bench_ratio "$ka" "$kb")" "$runs"
}

compare "load 4000x3000 RLE Targa" "$load" "$base.tga" -- /usr/bin/convert "$base.tga" ppm:/dev/null
compare "load 4000x3000 24-bit PCX" "$load" "$base.pcx" -- /usr/bin/convert "$base.pcx" ppm:/dev/null
compare "write 4000x3000 24-bit Targa" "$save" "$base.bmp" "$work/pcxtga-ours.tga" -- \
  /usr/bin/convert "$base.ppm" "$work/pcxtga-ref.tga"
