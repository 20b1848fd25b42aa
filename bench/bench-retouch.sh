#!/bin/bash
# Benchmark: the retouching operations on a 4000x3000 24-bit BMP, each read BMP ->
# operation -> write PPM to /dev/null, against ImageMagick and libvips on one thread:
# a plain 5 % border (200 pixels, grey 100), padding to 16 : 9 (5333x3000 on white) and a
# mosaic of 16-pixel cells (against sampling down to 250x188 and back up). One run each
# (runs: the first argument) in one command; prints the times, the ratios ours / reference
# (below 1 = faster), our operation's time alone, and the peak-memory ratios
# (GNU time's %M) of the same commands.
# Adding an operation: one more entry in each of the arrays below (names, ours, magick,
# vips; an empty vips entry is skipped).
# Usage: bench/bench-retouch.sh [runs]   (LUMORA_BUILD picks the build directory)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
runs=${1:-1}
tool=$(bench_tool lumora_bench_ops)
pic="$work/load-4000x3000.bmp"
bench_plasma "$pic" "bmp3:$pic" 4000x3000 42 -type TrueColor
have_vips=0
command -v vips >/dev/null 2>&1 && have_vips=1

names=("border plain 5%" "pad to 16:9" "mosaic 16")
ours=("$tool border 5 $pic /dev/null"
      "$tool pad 16 9 $pic /dev/null"
      "$tool mosaic 16 $pic /dev/null")
magick=("/usr/bin/convert $pic -bordercolor rgb(100,100,100) -border 200 ppm:/dev/null"
        "/usr/bin/convert $pic -background white -gravity center -extent 5333x3000 ppm:/dev/null"
        "/usr/bin/convert $pic -sample 250x188! -sample 4000x3000! ppm:/dev/null")
vips=("vips embed $pic .ppm 200 200 4400 3400 --extend background --background 100"
      "vips gravity $pic .ppm centre 5333 3000 --extend background --background 255"
      "")

# Our tool prints "<op> <size> <seconds of the operation alone>" on standard error.
op_micros() { awk '{printf "%d", $3 * 1000000}' "$work/stderr.txt"; }
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }

echo "4000x3000 BMP -> operation -> PPM (median of $runs; ratio = our time or memory / reference's):"
printf '  %-18s %9s %11s %9s %7s %8s %9s %7s %8s\n' workload lumora "(op alone)" convert ratio "mem" vips ratio "mem"
for k in "${!names[@]}"; do
  read -r -a o <<<"${ours[$k]}"
  read -r -a m <<<"${magick[$k]}"
  v=()
  [[ $have_vips == 1 && -n ${vips[$k]} ]] && read -r -a v <<<"${vips[$k]}"
  bench_check "${o[@]}"
  bench_check "${m[@]}"
  [[ ${#v[@]} -gt 0 ]] && bench_check "${v[@]}"
  to=(); tp=(); tm=(); tv=()
  for ((i = 0; i < runs; i++)); do
    to+=("$(bench_seconds "${o[@]}")"); tp+=("$(op_micros)")
    tm+=("$(bench_seconds "${m[@]}")")
    [[ ${#v[@]} -gt 0 ]] && tv+=("$(bench_seconds "${v[@]}")")
  done
  so=$(bench_median "${to[@]}"); sp=$(bench_median "${tp[@]}"); sm=$(bench_median "${tm[@]}")
  ko=$(peak_kb "${o[@]}"); km=$(peak_kb "${m[@]}")
  vips_cols=("-" "-" "-")
  if [[ ${#v[@]} -gt 0 ]]; then
    sv=$(bench_median "${tv[@]}"); kv=$(peak_kb "${v[@]}")
    vips_cols=("$(bench_secs "$sv")" "$(bench_ratio "$so" "$sv")" "$(bench_ratio "$ko" "$kv")")
  fi
  printf '  %-18s %9s %11s %9s %7s %8s %9s %7s %8s\n' "${names[$k]}" "$(bench_secs "$so")" "($(bench_secs "$sp"))" \
    "$(bench_secs "$sm")" "$(bench_ratio "$so" "$sm")" "$(bench_ratio "$ko" "$km")" "${vips_cols[@]}"
done
