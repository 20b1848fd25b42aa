#!/bin/bash
# Benchmark: "Load Next File" through a folder of 20 camera-sized photos (3000x2000, the
# w/batch/p00..p19.jpg of ../shared/bench/make-workload.sh) in the program under Wine in
# BestFit (DefaultViewFull=FULL), each step timed inside the driver from the key to the
# title "(k of 20)" with the zoom percentage, which follows the paint; against `djpeg`
# of the same files in the same run, one after the other with the steps. Prints the
# medians over the folder and the ratio ours / djpeg (the aim: at most 1).
# Mode "ahead": ReadAhead=TRUE, and 1 s passes after each step (a user looking at the
# picture), so that the next file is read ahead before the next step (the aim: at most 0.25
# of djpeg); djpeg runs after that wait, when the read-ahead has ended.
# Usage: bench/bench-next-jpeg.sh WORKLOAD_DIR [rounds] [plain|ahead]   (builds the program
#        and the driver first if needed; a round steps through the whole folder once)
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
data=${1:?usage: bench-next-jpeg.sh WORKLOAD_DIR [rounds]}
rounds=${2:-1}
mode=${3:-plain}
case $mode in
  plain) settings='DefaultViewFull=FULL'; pause=0 ;;
  ahead) settings='DefaultViewFull=FULL\r\nReadAhead=TRUE'; pause=1 ;;
  *) echo "mode: plain or ahead" >&2; exit 2 ;;
esac
bench_wine_session

folder="$work/next-jpeg-20"
mkdir -p "$folder"
for i in $(seq 0 19); do
  name=$(printf 'p%02d.jpg' "$i")
  [ -s "$folder/$name" ] || cp "$data/w/batch/$name" "$folder/$name"
done
config="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/LUM"
mkdir -p "$config"
printf "$settings\\r\\n" >"$config/LUM.INI"

timeout -k 5 600 wine "$program" "$(winpath "$folder/p00.jpg")" </dev/null >/dev/null 2>&1 &
pid=$!
drive wait-window 60000 wait-title-contains "p00.jpg (3000x2000x24)" 60000 >/dev/null
ours=(); ref=()
for ((r = 0; r < rounds; r++)); do
  for k in $(seq 2 20); do
    # The title gains the zoom percentage only once the picture has been drawn.
    ours+=("$(drive stopwatch key L wait-title-contains "($k of 20)" 60000 wait-title-suffix "%)" 60000 stopwatch | head -n 1)")
    sleep "$pause"
    ref+=("$(bench_seconds djpeg -ppm -outfile /dev/null "$folder/$(printf 'p%02d.jpg' $((k - 1)))")")
  done
  # Back to the first file (the command Ctrl+Home sends) for the next round.
  drive send-command 148 wait-title-contains "(1 of 20)" 60000 >/dev/null
done
drive close 60000 >/dev/null
wait "$pid" || true
mo=$(bench_median "${ours[@]}"); mr=$(bench_median "${ref[@]}")
echo "load next file ($mode), 3000x2000 JPEG in BestFit: lumora $(bench_secs "$mo") s, djpeg $(bench_secs "$mr") s," \
  "ratio $(bench_ratio "$mo" "$mr") (median of ${#ours[@]} steps)"
