#!/bin/bash
# Benchmark: one thumbnail sheet of 36 photos (the first 36 of the workload's w/batch,
# 3000x2000 JPEG files) in the same command: our sheet build (load, scale to 100 x 100,
# paste on a 1024 x 768 sheet of 9 x 4 cells, write PNG) against ImageMagick's montage of
# the same layout, and against vipsthumbnail making the 36 thumbnails alone. Prints the
# times and the peak memory (/usr/bin/time -f %M) of one run each, with the ratios ours /
# reference (below 1 = ours is faster or smaller).
# Usage: bench/bench-thumbnails.sh   (LUMORA_BUILD picks the build directory, default build/;
# LUMORA_WORKLOAD a folder holding w/batch, made with ../shared/bench/make-workload.sh when
# missing)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
sheet=$(bench_tool lumora_bench_sheet)
workload=${LUMORA_WORKLOAD:-$work/workload}
if [ ! -s "$workload/w/batch/p49.jpg" ]; then
  bash "$root/../shared/bench/make-workload.sh" "$workload" >/dev/null
fi
folder="$work/sheet-36"
rm -rf "$folder" "$work/sheet-vips"
mkdir -p "$folder" "$work/sheet-vips"
for i in $(seq -w 0 35); do cp "$workload/w/batch/p$i.jpg" "$folder/"; done
files=("$folder"/p*.jpg)

# Peak memory in KB; a command that fails is marked with "(failed)".
peak() {
  local out
  out=$(/usr/bin/time -f %M "$@" 2>&1 >/dev/null) && echo "${out##*$'\n'}" || echo "${out##*$'\n'} (failed)"
}

ours=("$sheet" "$folder" "$work/sheet-ours.png")
# Debian's ImageMagick policy caps its pixel cache below 36 whole photos: the plain montage
# fails part way, so it is also run decoding each JPEG at a reduced scale (as vips does).
montage=(/usr/bin/montage "${files[@]}" -geometry 100x100+13+92 -tile 9x4 "$work/sheet-montage.png")
scaled=(/usr/bin/montage -define jpeg:size=200x200 "${files[@]}" -geometry 100x100+13+92 -tile 9x4
  "$work/sheet-montage-scaled.png")
vips=(/usr/bin/vipsthumbnail -s 100x100 -o "$work/sheet-vips/%s.jpg" "${files[@]}")
bench_check "${ours[@]}"
report() {
  local label=$1 t k
  shift
  t=$(bench_seconds "$@")
  k=$(peak "$@")
  printf '%s: %s s, peak %s KB; lumora / it: time %s, memory %s\n' "$label" "$(bench_secs "$t")" "$k" \
    "$(bench_ratio "$ta" "$t")" "$(bench_ratio "$ka" "${k%% *}")"
}
ta=$(bench_seconds "${ours[@]}")
ka=$(peak "${ours[@]}")
printf 'sheet of 36 3000x2000 photos, one run each: lumora %s s, peak %s KB\n' "$(bench_secs "$ta")" "$ka"
report "montage -geometry 100x100+13+92 -tile 9x4" "${montage[@]}"
report "montage -define jpeg:size=200x200, same layout" "${scaled[@]}"
report "vipsthumbnail -s 100x100" "${vips[@]}"
