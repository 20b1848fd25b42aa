#!/bin/bash
# Benchmark: the twirl on a 4000x3000 24-bit BMP against ImageMagick's swirl at one
# thread, run alternately in one command; each reads the BMP and writes PPM to /dev/null.
# "convert -swirl 90" turns the centre by 90 degrees, fading to nothing at half the larger
# side; ours is the Mapping Method dialog's twirl with its first bar at 66 (1.6 radians
# at the centre) and its second at 100 (fading to nothing at the smaller side). Prints the
# medians, the ratio ours / reference (below 1 = faster), our operation's time alone, and
# the peak memory (/usr/bin/time -f %M) of both runs and its ratio.
# Usage: bench/bench-retouch-twirl.sh [runs]   (LUMORA_BUILD picks the build directory)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
runs=${1:-5}
tool=$(bench_tool lumora_bench_ops)
pic="$work/load-4000x3000.bmp"
bench_plasma "$pic" "bmp3:$pic" 4000x3000 42 -type TrueColor

ours=("$tool" twirl 16 100 "$pic" /dev/null)
magick=(/usr/bin/convert "$pic" -swirl 90 ppm:/dev/null)
bench_check "${ours[@]}"
bench_check "${magick[@]}"

# Our tool prints "<op> <size> <seconds of the operation alone>" on standard error.
op_micros() { awk '{printf "%d", $3 * 1000000}' "$work/stderr.txt"; }

to=(); tp=(); tm=()
for ((i = 0; i < runs; i++)); do
  to+=("$(bench_seconds "${ours[@]}")"); tp+=("$(op_micros)")
  tm+=("$(bench_seconds "${magick[@]}")")
done
so=$(bench_median "${to[@]}"); sp=$(bench_median "${tp[@]}"); sm=$(bench_median "${tm[@]}")
echo "4000x3000 BMP -> twirl -> PPM (median of $runs; ratio = our time / reference time):"
printf '  %-26s %9s %11s %9s %7s\n' workload lumora "(op alone)" convert ratio
printf '  %-26s %8ss %10ss %8ss %7s\n' "twirl / swirl 90" "$(bench_secs "$so")" "$(bench_secs "$sp")" \
  "$(bench_secs "$sm")" "$(bench_ratio "$so" "$sm")"
ko=$(/usr/bin/time -f %M "${ours[@]}" 2>&1 >/dev/null | tail -1)
km=$(MAGICK_THREAD_LIMIT=1 /usr/bin/time -f %M "${magick[@]}" 2>&1 >/dev/null | tail -1)
printf 'peak memory: lumora %d MB, convert %d MB, ratio %s\n' $((ko / 1024)) $((km / 1024)) "$(bench_ratio "$ko" "$km")"
