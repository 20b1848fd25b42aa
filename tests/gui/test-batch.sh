#!/bin/bash
# Batch runs under Wine through the ./lumora launcher and the batch dialog: options that
# write PNG negatives and end the program, two such runs started together, list files that
# run a batch, become a movie or become the list to view, the settings of a run put back
# in LUM.INI, and the dialog's OK.
source "$(dirname "$0")/lib.sh"

launcher="$LUMORA_SOURCE_DIR/lumora"
build_dir=$(dirname "$(dirname "$LUMORA_PROGRAM")")

# run_launcher ARG...: a batch command line through the launcher; it must end with exit code 0.
run_launcher() {
  program_runs=$((program_runs + 1))
  launcher_output="$work/lumora-$program_runs.out"
  local rc=0
  LUMORA_NO_BUILD=1 LUMORA_BUILD_DIR="$build_dir" timeout -k 5 "$program_limit" "$launcher" "$@" </dev/null \
    >"$launcher_output" 2>&1 || rc=$?
  [[ $rc == 0 ]] || fail "the launcher ended with exit code $rc: $*"
}

# The red, green and blue of pixel 5,5 of a picture file, as "R,G,B".
pixel() { convert "$1" -format '%[fx:int(255*p{5,5}.r+0.5)],%[fx:int(255*p{5,5}.g+0.5)],%[fx:int(255*p{5,5}.b+0.5)]' info:; }
# True when two "R,G,B" colours differ by at most 4 in every channel.
near() {
  local IFS=,
  read -r r1 g1 b1 <<<"$1"
  read -r r2 g2 b2 <<<"$2"
  for d in $((r1 - r2)) $((g1 - g2)) $((b1 - b2)); do ((d >= -4 && d <= 4)) || return 1; done
}

# wait_file FILE: waits up to 20 s for a file a running program writes.
wait_file() {
  local i
  for ((i = 0; i < 200; i++)); do
    [[ -f $1 ]] && return 0
    sleep 0.1
  done
  fail "$1 was not written"
}

mkdir -p "$work/in" "$work/out" "$work/list"
for i in 1 2 3; do convert -size 24x20 "xc:#204080" -quality 95 "$work/in/p$i.jpg"; done
convert -size 24x20 "xc:#204080" -quality 95 "$work/in/other.jpg"
use_config "DefaultJPEGQuality=88"

# --- options: PNG negatives, then the program ends by itself ---
run_launcher "$work/in/p*.jpg" /Negative "/SaveFile=$work/out/*.png" /Exit=0
for i in 1 2 3; do
  [[ -f $work/out/p$i.png ]] || fail "no out/p$i.png after the batch run"
  near "$(pixel "$work/out/p$i.png")" "223,191,127" || fail "out/p$i.png is not the negative: $(pixel "$work/out/p$i.png")"
done
[[ ! -f $work/out/other.png ]] || fail "a file outside the input specification was processed"
[[ ! -s $launcher_output ]] || fail "the run printed: $(cat "$launcher_output")"

# --- two batch runs started together, each its own instance, both write all their outputs ---
mkdir -p "$work/twin1" "$work/twin2"
start_lumora "$(winpath "$work/in")\\p*.jpg" /Negative "/SaveFile=$(winpath "$work/twin1")\\*.png" /Exit=0
start_lumora_second "$(winpath "$work/in")\\p*.jpg" /Greyscale "/SaveFile=$(winpath "$work/twin2")\\*.png" /Exit=0
finish_lumora 0
finish_second 0
for i in 1 2 3; do
  [[ -f $work/twin1/p$i.png ]] || fail "the first of two runs started together did not write p$i.png"
  [[ -f $work/twin2/p$i.png ]] || fail "the second of two runs started together did not write p$i.png"
  near "$(pixel "$work/twin1/p$i.png")" "223,191,127" || fail "twin1/p$i.png is not the negative"
done
IFS=, read -r r g b <<<"$(pixel "$work/twin2/p1.png")"
near "$r,$g,$b" "$g,$b,$r" || fail "twin2/p1.png is not grey: $r,$g,$b"

# --- a broken file: one line naming it and the summary on standard output, no box, exit 0 ---
mkdir -p "$work/broken"
cp "$work/in/p1.jpg" "$work/broken/"
head -c 200 /dev/urandom >"$work/broken/garbage.jpg"
run_launcher "$work/broken/*.jpg" /Negative "/SaveFile=$work/out/*.png" /Exit=0
grep -q "garbage.jpg" "$launcher_output" || fail "the broken file is not named: $(cat "$launcher_output")"
grep -q "There were 1 errors in processing 2 files" "$launcher_output" || fail "no summary: $(cat "$launcher_output")"
[[ $(wc -l <"$launcher_output") == 2 ]] || fail "expected two lines: $(cat "$launcher_output")"

# --- a run's options are not the user's settings: LUM.INI keeps its quality ---
run_launcher "$work/in/p1.jpg" /Quality=30 /SaveExif "/SaveFile=$work/out/q.jpg" /Exit=0
[[ -f $work/out/q.jpg ]] || fail "no out/q.jpg after the run with /Quality=30"
[[ $(config_value "$user_config/LUM.INI" DefaultJPEGQuality) == 88 ]] ||
  fail "LUM.INI holds DefaultJPEGQuality=$(config_value "$user_config/LUM.INI" DefaultJPEGQuality) after /Quality=30"

# --- an exit delay: the program closes that long after the run ---
start=$(date +%s%N)
run_launcher "$work/in/p1.jpg" /Greyscale "/SaveFile=$work/out/g.png" /Exit=2000
elapsed=$((($(date +%s%N) - start) / 1000000))
((elapsed >= 2000)) || fail "with /Exit=2000 the program ended after $elapsed ms"

# --- a list file with "#Negative" runs a batch over its names ---
cp "$work/in/p1.jpg" "$work/in/p2.jpg" "$work/in/p3.jpg" "$work/list/"
printf '; three pictures\r\n#Negative\r\np1.jpg\r\np2.jpg\r\np3.jpg\r\n' >"$work/list/run.lst"
start_lumora "$(winpath "$work/list/run.lst")"
drive wait-window 10000
for i in 1 2 3; do
  wait_file "$work/list/_p$i.jpg"
  near "$(pixel "$work/list/_p$i.jpg")" "223,191,127" || fail "_p$i.jpg is not the negative"
done
drive no-box "LUM Batch Process" close 10000
finish_lumora 0

# --- a list with "#MPEG=" and "#MPEGName=" becomes a movie of its pictures ---
if command -v ffprobe >/dev/null; then
  mkdir -p "$work/movie"
  { printf '#MPEG=\r\n#MPEGName=%s\r\n' "$(winpath "$work/movie/out.mpg")"
    for i in 0 1 2 3 4 5 6 7 8 9; do
      convert -size 320x240 "gradient:rgb($((i * 25)),40,200)-rgb(250,$((i * 20)),30)" "$work/movie/f$i.png"
      printf 'f%d.png\r\n' "$i"
    done; } >"$work/movie/movie.lst"
  start_lumora "$(winpath "$work/movie/movie.lst")"
  drive wait-window 10000
  wait_file "$work/movie/out.mpg"
  drive no-box "LUM Batch Process" no-box "Write MPEG" close 10000
  finish_lumora 0
  probe=$(ffprobe -v error -count_frames -select_streams v:0 -show_entries \
    format=format_name:stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$work/movie/out.mpg" |
    tr -d '\r' | paste -sd, | tr -s ,)
  [[ $probe == "mpeg2video,320,240,25/1,10,mpeg" ]] || fail "ffprobe found <$probe> in the list's movie"
  # The movie shows the list's pictures: its fourth frame against f3.png.
  ffmpeg -v error -i "$work/movie/out.mpg" -vf "select=eq(n\\,3)" -frames:v 1 "$work/movie/d3.png" ||
    fail "ffmpeg could not decode the list's movie"
  psnr=$(compare -metric PSNR "$work/movie/f3.png" "$work/movie/d3.png" null: 2>&1 || true)
  (($(printf '%.0f' "${psnr%% *}") >= 30)) || fail "the movie's fourth frame is $psnr dB from f3.png"
fi

# --- the same names without "#" lines are the list to view ---
rm -f "$work/list"/_p*.jpg
printf 'p1.jpg\np2.jpg\np3.jpg\n' >"$work/list/view.lst"
start_lumora "$(winpath "$work/list/view.lst")"
drive wait-window 10000 wait-title-contains "p1.jpg" 20000 command 22 wait-title-contains "p2.jpg" 10000 close 10000
finish_lumora 0
[[ -z $(ls "$work/list"/_p*.jpg 2>/dev/null) ]] || fail "a list without commands ran a batch"

# --- the dialog: input and output typed, Negative ticked, OK runs ---
rm -rf "$work/out" && mkdir -p "$work/out"
start_lumora
drive wait-window 10000 command 5508 \
  set-edit "Batch File Processing" 6010 "$(winpath "$work/in")\\p2.jpg" \
  set-edit "Batch File Processing" 6011 "$(winpath "$work/out")\\*.png" \
  press "Batch File Processing" 6012 press "Batch File Processing" 1
wait_file "$work/out/p2.png"
near "$(pixel "$work/out/p2.png")" "223,191,127" || fail "the dialog's run did not apply Negative"
# A filter chosen in the list fills the eleven filter fields ("High pass - low power").
drive command 5508 select-item "Batch File Processing" 1006 4 item-text "Batch File Processing" 1018 \
  item-text "Batch File Processing" 1015 click-button "Batch File Processing" 2
[[ $(tr -d '\r' <"$driver_output" | paste -sd,) == "20,-1" ]] || fail "the filter fields hold: $(cat "$driver_output")"
# A folder that does not exist is refused in the dialog.
drive command 5508 set-edit "Batch File Processing" 6010 'Z:\no\such\folder\*.jpg' \
  press "Batch File Processing" 1 \
  expect-box "LUM Batch Process" equals "Input folder specified in batch process does not exist" 10000 \
  click-button "LUM Batch Process" 1 click-button "Batch File Processing" 2 close 10000
finish_lumora 0
echo "ok: batch runs from options, list files and the dialog"
