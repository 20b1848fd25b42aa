#!/bin/bash
# Benchmark: 50 frames of 640x480 (a window panning over a plasma picture) written as one
# MPEG-2 movie in an MPEG program stream at 25 frames a second.
#   ours:      bench_movie reading f00.ppm ... f49.ppm one at a time and encoding them
#   reference: ffmpeg -framerate 25 -i f%02d.ppm -c:v mpeg2video -f vob, with its defaults
#              (a bit rate of 200 kbit/s), and on one thread with our encoder's settings
#              (-threads 1 -q:v 3 -bf 2 -g 12: the same quantiser, B frames and group)
# Run alternately in the same command. Prints the medians of the elapsed time and of the
# processor time (user + system, steadier on a busy machine), the peak memory
# (/usr/bin/time -f %M, of the last run), their ratios ours / reference (below 1 = better),
# and each movie's size and PSNR against the frames (RGB, ffmpeg's psnr filter).
# Usage: bench/bench-movie.sh [runs]   (LUMORA_BUILD picks the build directory, default build/)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
runs=${1:-5}
movie=$(bench_tool lumora_bench_movie)
frames="$work/movie-frames"
mkdir -p "$frames"
bench_plasma "$work/movie-plasma.ppm" "ppm:$work/movie-plasma.ppm" 1000x700 7 -depth 8
for i in $(seq 0 49); do
  f=$(printf '%s/f%02d.ppm' "$frames" "$i")
  [ -s "$f" ] || /usr/bin/convert "$work/movie-plasma.ppm" -crop "640x480+$((i * 6))+$((i * 4))" +repage -depth 8 "ppm:$f"
done
ours_mpg="$work/movie-ours.mpg"
ref_mpg="$work/movie-ref.mpg"
ref1_mpg="$work/movie-ref1.mpg"

timed() {
  local s e
  s=$(date +%s%N)
  /usr/bin/time -f '%M %U %S' -o "$work/movie-mem.txt" "$@" >/dev/null 2>"$work/stderr.txt" ||
    { echo "failed: $*" >&2; cat "$work/stderr.txt" >&2; exit 1; }
  e=$(date +%s%N)
  read -r kb user sys < <(tail -n 1 "$work/movie-mem.txt")
  echo "$(((e - s) / 1000)) $kb $(echo "($user + $sys) * 1000000 / 1" | bc)"
}

psnr() {
  ffmpeg -nostdin -v info -i "$1" -framerate 25 -i "$frames/f%02d.ppm" \
    -lavfi '[0:v]format=rgb24[a];[1:v]format=rgb24[b];[a][b]psnr' -f null - 2>&1 |
    sed -n 's/.*PSNR r:.* average:\([0-9.inf]*\).*/\1/p'
}

ours=(); ref=(); ref1=(); cours=(); cref=(); cref1=()
for ((r = 0; r < runs; r++)); do
  read -r t mo c < <(timed "$movie" "$frames/f%02d.ppm" 50 "$ours_mpg"); ours+=("$t"); cours+=("$c")
  read -r t mr c < <(timed ffmpeg -nostdin -y -v error -framerate 25 -i "$frames/f%02d.ppm" -c:v mpeg2video -f vob "$ref_mpg"); ref+=("$t"); cref+=("$c")
  read -r t m1 c < <(timed ffmpeg -nostdin -y -v error -threads 1 -framerate 25 -i "$frames/f%02d.ppm" -c:v mpeg2video -q:v 3 -bf 2 -g 12 -f vob "$ref1_mpg"); ref1+=("$t"); cref1+=("$c")
done
to=$(bench_median "${ours[@]}"); tr=$(bench_median "${ref[@]}"); t1=$(bench_median "${ref1[@]}")
co=$(bench_median "${cours[@]}"); cr=$(bench_median "${cref[@]}"); c1=$(bench_median "${cref1[@]}")
printf 'lumora: %s s, %s KB, %s bytes, PSNR %s dB\n' "$(bench_secs "$to")" "$mo" "$(stat -c %s "$ours_mpg")" "$(psnr "$ours_mpg")"
printf 'ffmpeg: %s s, %s KB, %s bytes, PSNR %s dB\n' "$(bench_secs "$tr")" "$mr" "$(stat -c %s "$ref_mpg")" "$(psnr "$ref_mpg")"
printf 'ffmpeg, our settings: %s s, %s KB, %s bytes, PSNR %s dB\n' "$(bench_secs "$t1")" "$m1" "$(stat -c %s "$ref1_mpg")" "$(psnr "$ref1_mpg")"
printf 'processor time: lumora %s s, ffmpeg %s s, ffmpeg with our settings %s s\n' \
  "$(bench_secs "$co")" "$(bench_secs "$cr")" "$(bench_secs "$c1")"
printf 'ratios lumora / ffmpeg: time %s, processor time %s, memory %s; against our settings: time %s, processor time %s, memory %s (median of %d)\n' \
  "$(bench_ratio "$to" "$tr")" "$(bench_ratio "$co" "$cr")" "$(bench_ratio "$mo" "$mr")" \
  "$(bench_ratio "$to" "$t1")" "$(bench_ratio "$co" "$c1")" "$(bench_ratio "$mo" "$m1")" "$runs"
