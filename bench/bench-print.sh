#!/bin/bash
# Benchmark: the printed page of the workload's 4000x3000 photo (w/a.jpg of
# make-workload.sh) for a 300-dpi letter page (2550x3300, 12 mm margins): the picture is
# laid out turned on a 3300x2550 page, scaled (bilinear) to 3018x2263 and centred on white,
# read JPEG -> page image -> write PPM, against ImageMagick doing the same on one thread.
# Prints the times, the ratio ours / reference (below 1 = faster), our layout's time
# alone, and the peak-memory ratio (GNU time's %M).
# Usage: bench/bench-print.sh WORKLOAD_DIR [runs]   (LUMORA_BUILD picks the build directory)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
data=${1:?usage: bench-print.sh WORKLOAD_DIR [runs]}
runs=${2:-1}
bench_init
tool=$(bench_tool lumora_bench_ops)
a="$data/w/a.jpg"
[[ -f $a ]] || { echo "bench-print: $a is missing (make it with ../shared/bench/make-workload.sh)" >&2; exit 1; }
ours=("$tool" print-layout 2550 3300 300 12 "$a" /dev/null)
magick=(/usr/bin/convert "$a" -resize '3018x2263!' -background white -gravity center -extent 3300x2550 ppm:/dev/null)
bench_check "${ours[@]}"
bench_check "${magick[@]}"
to=(); tp=(); tm=()
for ((i = 0; i < runs; i++)); do
  to+=("$(bench_seconds "${ours[@]}")")
  tp+=("$(awk '{printf "%d", $3 * 1000000}' "$work/stderr.txt")")
  tm+=("$(bench_seconds "${magick[@]}")")
done
so=$(bench_median "${to[@]}"); sp=$(bench_median "${tp[@]}"); sm=$(bench_median "${tm[@]}")
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
ko=$(peak_kb "${ours[@]}"); km=$(peak_kb "${magick[@]}")
echo "a.jpg -> 3300x2550 page image -> PPM (median of $runs; ratio = ours / convert's):"
printf '  lumora %s (layout alone %s), convert %s: time ratio %s; peak memory %s KB / %s KB = %s\n' \
  "$(bench_secs "$so")" "$(bench_secs "$sp")" "$(bench_secs "$sm")" "$(bench_ratio "$so" "$sm")" \
  "$ko" "$km" "$(bench_ratio "$ko" "$km")"
