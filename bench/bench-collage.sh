#!/bin/bash
# Benchmark: a collage script of 20 of the workload's batch photos (w/batch/p00..p19.jpg
# of make-workload.sh, 3000x2000), each fitted to 300x300 (300x200) and turned 15 degrees,
# on a 1600x1200 white sheet in 5 columns and 4 rows; our engine opens the script (every
# photo loaded, kept as loaded for rescaling, fitted, turned onto the sheet) and writes
# the sheet as PPM, against one ImageMagick command that loads, resizes (bilinear), turns
# and composites the same photos at the same places. One run by default; elapsed time and
# peak memory (/usr/bin/time -f %M) ratios ours / reference (below 1 = ours is less).
# Usage: bench/bench-collage.sh WORKLOAD_DIR [runs]   (LUMORA_BUILD picks the build directory)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
data=${1:?usage: bench-collage.sh WORKLOAD_DIR [runs]}
runs=${2:-1}
tool=$(bench_tool lumora_bench_collage)
script="$work/collage.clg"
magick=(/usr/bin/convert -size 1600x1200 xc:white)
{
  echo CollageScript
  echo 1600,1200,FFFFFF,300,300,1,0,1
  for i in $(seq 0 19); do
    photo="$data/w/batch/p$(printf %02d "$i").jpg"
    [ -s "$photo" ] || { echo "no workload photo $photo: run ../shared/bench/make-workload.sh $data" >&2; exit 1; }
    cx=$((160 + (i % 5) * 320)) cy=$((150 + (i / 5) * 300))
    # 300x200 turned 15 degrees is 341x270 on our canvas: its top-left corner.
    echo "$photo,$((cx - 170)),$((cy - 135)),$cx,$cy,1.000000,15,0.100000,0.100000"
    magick+=("(" "$photo" -filter Triangle -resize '300x200!' -background white -rotate 15 ")"
             -geometry "+$((cx - 170))+$((cy - 135))" -composite)
  done
} >"$script"
magick+=(ppm:"$work/collage-magick.ppm")
ours=("$tool" "$script" "$work/collage-ours.ppm")
bench_check "${ours[@]}"
bench_check "${magick[@]}"

# Elapsed microseconds and peak kilobytes of one run of the command.
measure() {
  local s e
  s=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/peak.txt" "$@" >/dev/null 2>&1
  e=$(date +%s%N)
  echo "$(((e - s) / 1000)) $(tail -n 1 "$work/peak.txt")"
}
to=(); tm=(); mo=(); mm=()
for ((i = 0; i < runs; i++)); do
  read -r t m <<<"$(measure "${ours[@]}")"; to+=("$t"); mo+=("$m")
  read -r t m <<<"$(measure "${magick[@]}")"; tm+=("$t"); mm+=("$m")
done
so=$(bench_median "${to[@]}"); sm=$(bench_median "${tm[@]}")
po=$(bench_median "${mo[@]}"); pm=$(bench_median "${mm[@]}")
echo "collage of 20 3000x2000 JPEGs fitted to 300x300, turned 15 degrees, on 1600x1200 (median of $runs):"
printf '  time:   lumora %ss  convert %ss  ratio %s\n' "$(bench_secs "$so")" "$(bench_secs "$sm")" "$(bench_ratio "$so" "$sm")"
printf '  memory: lumora %d MB  convert %d MB  ratio %s\n' $((po / 1024)) $((pm / 1024)) "$(bench_ratio "$po" "$pm")"
