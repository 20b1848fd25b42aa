#!/bin/bash
# Benchmark: a batch run of the program under Wine over the workload's camera-sized photos
# (w/batch/p00..p49.jpg of ../shared/bench/make-workload.sh, 3000x2000), each resized to
# 800x600 and written as JPEG at quality 85 (`/ResizeTo=800*600 /Quality=85 /Exit=0`);
# also with `/ShrinkOnLoad`, and that output's PSNR against the plain run's (the aim: at
# least 38 dB). Against `mogrify -filter Triangle -resize 800x600 -quality 85` and
# `vipsthumbnail -s 800x600 -o %s.jpg[Q=85]` over the same files, one thread, alternating
# in one command. Prints the medians of the elapsed time and the peak memory
# (`/usr/bin/time -f %M`) of each run, and the ratios lumora / reference (below 1: ours
# is faster or smaller). Then w/big.jpg (12000x9000) alone in the same run: its peak memory
# against one 24-bit frame of it (the aim: at most 1.2) and against vipsthumbnail's.
# Usage: bench/bench-batch.sh WORKLOAD_DIR [runs] [files]   (files: the first N photos,
#        default all 50; the program and the driver are built first if needed)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
data=${1:?usage: bench-batch.sh WORKLOAD_DIR [runs] [files]}
runs=${2:-1}
files=${3:-50}
bench_wine_session

input="$work/batch-in-$files"
mkdir -p "$input"
for i in $(seq 0 $((files - 1))); do
  name=$(printf 'p%02d.jpg' "$i")
  [ -s "$input/$name" ] || cp "$data/w/batch/$name" "$input/$name"
done
config="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/LUM"
mkdir -p "$config"
: >"$config/LUM.INI"

# measure LABEL OUTDIR COMMAND...: runs the command with an empty OUTDIR, appends its
# elapsed microseconds to times_LABEL and its peak memory in KB to peaks_LABEL, and checks
# that it wrote one output per photo.
measure() {
  local label=$1 out=$2 s e
  shift 2
  rm -rf "$out" && mkdir -p "$out"
  s=$(date +%s%N)
  /usr/bin/time -f %M -o "$work/peak.txt" "$@" </dev/null >/dev/null 2>"$work/stderr.txt" ||
    { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  e=$(date +%s%N)
  local written
  written=$(find "$out" -name '*.jpg' | wc -l)
  [ "$written" = "$files" ] || { echo "$label wrote $written of $files files" >&2; exit 1; }
  eval "times_$label+=($(((e - s) / 1000)))"
  eval "peaks_$label+=($(tail -n 1 "$work/peak.txt"))"
}

# lumora_command OUTDIR [OPTION...]: sets cmd to the batch run over $input writing into OUTDIR.
lumora_command() {
  cmd=(timeout -k 5 1200 wine "$program" "$(winpath "$input")\\*.jpg" /ResizeTo=800*600 /Quality=85
    "/SaveFile=$(winpath "$1")\\*.jpg" "${@:2}" /Exit=0)
}

times_ours=(); peaks_ours=(); times_shrink=(); peaks_shrink=()
times_mogrify=(); peaks_mogrify=(); times_vips=(); peaks_vips=()
for ((r = 0; r < runs; r++)); do
  lumora_command "$work/batch-ours"
  measure ours "$work/batch-ours" "${cmd[@]}"
  measure mogrify "$work/batch-mogrify" mogrify -path "$work/batch-mogrify" -filter Triangle -resize 800x600 \
    -quality 85 "$input"/*.jpg
  lumora_command "$work/batch-shrink" /ShrinkOnLoad
  measure shrink "$work/batch-shrink" "${cmd[@]}"
  measure vips "$work/batch-vips" vipsthumbnail -s 800x600 -o "$work/batch-vips/%s.jpg[Q=85]" "$input"/*.jpg
done

med() { eval "bench_median \"\${$1[@]}\""; }
report() {
  local label=$1 t k
  t=$(med "times_$label"); k=$(med "peaks_$label")
  printf '%-34s %8s s  peak %8s KB\n' "$2" "$(bench_secs "$t")" "$k"
}
echo "batch resize of $files photos 3000x2000 to 800x600, JPEG quality 85 (median of $runs run(s)):"
report ours "lumora /ResizeTo=800*600"
report shrink "lumora ... /ShrinkOnLoad"
report mogrify "mogrify -filter Triangle"
report vips "vipsthumbnail"
for pair in "ours mogrify" "ours vips" "shrink mogrify" "shrink vips"; do
  read -r a b <<<"$pair"
  printf 'ratio %-15s time %s, memory %s\n' "$a / $b:" "$(bench_ratio "$(med "times_$a")" "$(med "times_$b")")" \
    "$(bench_ratio "$(med "peaks_$a")" "$(med "peaks_$b")")"
done

# w/big.jpg (12000x9000) alone in the same batch run: its peak memory against one 24-bit
# frame of it, and against vipsthumbnail's.
biginput="$work/batch-big-in"
mkdir -p "$biginput"
[ -s "$biginput/big.jpg" ] || cp "$data/w/big.jpg" "$biginput/big.jpg"
frame_kb=$((12000 * 9000 * 3 / 1024))
times_big=(); peaks_big=(); times_bigvips=(); peaks_bigvips=()
saved_input=$input saved_files=$files
input=$biginput files=1
lumora_command "$work/batch-big"
measure big "$work/batch-big" "${cmd[@]}"
measure bigvips "$work/batch-bigvips" vipsthumbnail -s 800x600 -o "$work/batch-bigvips/%s.jpg[Q=85]" "$biginput/big.jpg"
input=$saved_input files=$saved_files
printf 'big.jpg in a batch: peak %s KB = %s x its frame (%s KB); vipsthumbnail %s KB, ratio %s\n' "${peaks_big[0]}" \
  "$(bench_ratio "${peaks_big[0]}" "$frame_kb")" "$frame_kb" "${peaks_bigvips[0]}" \
  "$(bench_ratio "${peaks_big[0]}" "${peaks_bigvips[0]}")"

# The shrunk decode against the plain run, per photo: the lowest and the mean PSNR.
psnrs=()
for f in "$work/batch-ours"/*.jpg; do
  v=$(compare -metric PSNR "$f" "$work/batch-shrink/$(basename "$f")" null: 2>&1 || true)
  psnrs+=("${v%% *}")
done
printf '%s\n' "${psnrs[@]}" | awk '{ if (NR == 1 || $1 < m) m = $1; s += $1 }
  END { printf "PSNR of /ShrinkOnLoad against the plain run: lowest %.2f dB, mean %.2f dB\n", m, s / NR }'
