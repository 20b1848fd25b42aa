#!/bin/bash
# Benchmark: the quick view showing the photos a file manager points at. The program runs
# under Wine (private Xvfb, persistent wineserver, own prefix) in quick view beside the
# stand-in file manager of the end-to-end tests (tests/gui/ztw_standin.cpp, built by
# mingw-w64 as ztw.exe). For each of the first 20 photos of the workload's w/batch, the
# time from asking the stand-in for the record to the photo's title in the viewer, less
# half the 300 ms poll period (the average wait for the next poll), against djpeg decoding
# the same file, run alternately. Prints the medians and the ratio ours / djpeg.
# The driver that waits for the title is started before the record is asked for; the
# stand-in takes requests every 10 ms.
# Usage: bench/bench-quickview.sh WORKLOAD_DIR [runs]
set -euo pipefail
source "$(dirname "$0")/lib.sh"
bench_init
data=${1:?usage: bench-quickview.sh WORKLOAD_DIR [runs]}
runs=${2:-1}
standin="$build/tests/gui/ztw/ztw.exe"
[ -f "$standin" ] || make -C "$build" lumora-ztw-standin >/dev/null
[ -f "$standin" ] || { echo "no stand-in (needs mingw-w64)" >&2; exit 1; }
bench_wine_session

zt="$work/quickview-zt"
rm -rf "$zt"
mkdir -p "$zt"
cp "$standin" "$zt/ztw.exe"
config="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/LUM"
mkdir -p "$config"
: >"$config/LUM.INI"
printf '100 120 300 200' >"$config/LUM.DAT"

ask() {
  printf '%s\r\n' "$1" >"$zt/request.tmp"
  mv "$zt/request.tmp" "$zt/request.txt"
}

timeout -k 5 600 wine "$zt/ztw.exe" </dev/null >/dev/null 2>&1 &
ztw=$!
for _ in $(seq 100); do [ -s "$zt/zbar.dat" ] && break; sleep 0.1; done
timeout -k 5 600 wine "$program" </dev/null >/dev/null 2>&1 &
lumora=$!
drive wait-window 60000 settle 1000 command 52 settle 1000 >/dev/null

# One photo: the driver waits for its title (3000x2000 in the 300x200 box: 10%).
show() {
  local path s e waiter
  path=$(winpath "$1")
  drive wait-title "$path (10%)" 60000 >/dev/null &
  waiter=$!
  sleep 0.5
  s=$(date +%s%N)
  ask "record utf8 @ - F $path"
  wait "$waiter"
  e=$(date +%s%N)
  echo $(((e - s) / 1000 - 150000))
}

photos=("$data"/w/batch/p0*.jpg "$data"/w/batch/p1*.jpg)
[ "${#photos[@]}" -eq 20 ] || { echo "expected 20 photos p00..p19 in $data/w/batch" >&2; exit 1; }
a=(); b=()
for ((r = 0; r < runs; r++)); do
  # A folder in between: the same photos count as new ones again.
  ask "record utf8 @ - D $(winpath "$data/w/batch")"
  drive wait-title "ZTreeWin is pointing to a directory" 60000 >/dev/null
  for p in "${photos[@]}"; do
    a+=("$(show "$p")")
    b+=("$(bench_seconds djpeg -ppm -outfile /dev/null "$p")")
  done
done
drive close 60000 >/dev/null || true
wait "$lumora" || true
kill "$ztw" 2>/dev/null || true
wait "$ztw" 2>/dev/null || true
ma=$(bench_median "${a[@]}"); mb=$(bench_median "${b[@]}")
sa=0; sb=0
for v in "${a[@]}"; do sa=$((sa + v)); done
for v in "${b[@]}"; do sb=$((sb + v)); done
echo "quick view of 20 3000x2000 photos, record to title less 150 ms: lumora $(bench_secs "$ma") s," \
  "djpeg $(bench_secs "$mb") s, ratio $(bench_ratio "$ma" "$mb") (median of ${#a[@]});" \
  "totals $(bench_secs "$sa") s and $(bench_secs "$sb") s, ratio $(bench_ratio "$sa" "$sb")"
