#!/bin/bash
# The quick view with a stand-in file manager (ztw.exe, built from ztw_standin.cpp): the
# start messages without it, entering quick view when it runs, pictures fitted into the
# box on the background colour and the window placed around the box, the lossless turn,
# a broken file, suspend and resume, data errors, folders and list files, the box written
# to LUM.DAT when quick view stops, the quit question, and the background colour dialog.
source "$(dirname "$0")/lib.sh"
[[ -n ${LUMORA_ZTW_STANDIN:-} && -f $LUMORA_ZTW_STANDIN ]] || { echo "SKIP: no stand-in (mingw-w64 missing)"; exit 77; }

zt="$work/zt"
mkdir -p "$zt" "$work/empty" "$work/pics"
cp "$LUMORA_ZTW_STANDIN" "$zt/ztw.exe"
convert -size 320x240 gradient:red-blue -quality 90 "$work/pics/a.jpg"
cp "$work/pics/a.jpg" "$work/original.jpg"
convert -size 200x100 xc:'#00C000' -quality 95 "$work/pics/b.jpg"
{ printf 'NOT A PICTURE'; head -c 3000 /dev/zero; } >"$work/pics/broken.jpg"
printf 'a.jpg\r\n' >"$work/pics/run.lst"
a=$(winpath "$work/pics/a.jpg")
b=$(winpath "$work/pics/b.jpg")

ztw_pid=""
stop_ztw() {
  if [[ -n $ztw_pid ]] && kill -0 "$ztw_pid" 2>/dev/null; then
    kill "$ztw_pid" 2>/dev/null || true
    wait "$ztw_pid" 2>/dev/null || true
  fi
  ztw_pid=""
}
trap 'stop_program; stop_ztw' EXIT

# Hands the stand-in its requests (one a line) and waits until it has taken them.
ask_ztw() {
  printf '%s\r\n' "$@" >"$zt/request.tmp"
  mv "$zt/request.tmp" "$zt/request.txt"
  local i
  for ((i = 0; i < 100; i++)); do
    [[ -e $zt/request.txt ]] || return 0
    sleep 0.1
  done
  fail "the stand-in did not take its request: $*"
}
show() { ask_ztw "record utf8 @ - F $1"; }

# Menu of the running program: quick view's "DEVE" menu or the "Viewer" menu.
expect_menu() {
  drive dump-menu "$(winpath "$work/menu.txt")"
  grep -q "$1" "$work/menu.txt" || fail "the menu has no \"$1\": $(tr '\n' '|' <"$work/menu.txt")"
}

# Field N (1-based) of the driver's "rects" line: window L T W H client L T W H.
rect_field() { drive rects; awk -v n="$1" '{print $(n + 1 + (n > 4))}' "$driver_output"; }

# 1. Without the file manager, and with a folder that has no record file.
start_lumora
# "=" (virtual key 187) is the command's key.
drive wait-window 10000 settle 500 key 187 expect-box "ZTreeWin View" equals "ZTreeWin is not running" 10000 \
  click-button "ZTreeWin View" 1 alive
expect_menu "Start DEVE Function"
drive close 10000
finish_lumora 0
use_config "ZTreeWinPath=$(winpath "$work/empty")"
start_lumora
drive wait-window 10000 settle 500 command 52 \
  expect-box "ZTreeWin View" equals "ZTreeWin was started without /ZB" 10000 click-button "ZTreeWin View" 1 alive
expect_menu "Start DEVE Function"
drive close 10000
finish_lumora 0

# 2. The stand-in runs: quick view finds it among the processes.
timeout -k 5 300 wine "$zt/ztw.exe" </dev/null >"$work/ztw.out" 2>&1 &
ztw_pid=$!
for ((i = 0; i < 100; i++)); do [[ -s $zt/zbar.dat ]] && break; sleep 0.1; done
[[ -s $zt/zbar.dat ]] || fail "the stand-in wrote no zbar.dat"
use_config "ZTreeBGColour=204060"
printf '100 120 300 200' >"$user_config/LUM.DAT"
start_lumora
drive wait-window 10000 settle 500 command 52 settle 1000 no-box "ZTreeWin View"
expect_menu "Stop DEVE Function"
show "$a"
drive wait-title "$a (83%)" 10000 settle 500 capture "$(winpath "$work/a.bmp")" metrics
read -r fx fy caption menu < <(awk '/^screen/ {print $10, $11, $13, $15}' "$driver_output")
[[ $(capture_pixel "$work/a.bmp" 8 100) == 204060 ]] || fail "the box's margin is $(capture_pixel "$work/a.bmp" 8 100)"
[[ $(capture_pixel "$work/a.bmp" 150 100) != 204060 ]] || fail "no picture in the box"
# The redraw after a load: left = x - frame width, top = y - caption - frame height - menu.
[[ $(rect_field 1) == $((100 - fx)) && $(rect_field 2) == $((120 - caption - fy - menu)) ]] ||
  fail "window at $(rect_field 1),$(rect_field 2) for the box at 100,120 (frame $fx $fy caption $caption menu $menu)"
[[ $(rect_field 7) == 300 && $(rect_field 8) == 200 ]] || fail "client $(rect_field 7)x$(rect_field 8), not the box's 300x200"
# Offsets that match this frame: the client lands on the box.
left_border=$(($(rect_field 5) - $(rect_field 1)))
top_border=$(($(rect_field 6) - $(rect_field 2)))
hor=$((fx - left_border))
vert=$((caption + fy + menu - top_border))

# The lossless turn of the file shown, as jpegtran does it, and the picture shown again.
ask_ztw "record utf8 ~ 9 F -"
drive wait-title "$a (62%)" 10000
jpegtran -copy all -rotate 90 "$work/original.jpg" >"$work/expected.jpg"
[[ $(compare -metric AE "$work/pics/a.jpg" "$work/expected.jpg" null: 2>&1) == 0 ]] ||
  fail "the turned file differs from jpegtran's turn"

# A broken file shows the loader's text; folders, list files and data errors their texts.
show "$(winpath "$work/pics/broken.jpg")"
drive wait-title-contains "broken.jpg" 10000 title
grep -q "%)" "$driver_output" && fail "a broken file was titled as shown: $(cat "$driver_output")"
ask_ztw "record utf8 @ - D $(winpath "$work/pics")"
drive wait-title "ZTreeWin is pointing to a directory" 10000
show "$(winpath "$work/pics/run.lst")"
drive wait-title "File type of <run.lst> not supported by LUM in DEVE mode" 10000
ask_ztw short
drive wait-title "ZBar.dat checksum error: " 10000
ask_ztw "record cp @ - F $b"
drive wait-title "$b (150%)" 10000
ask_ztw badsum
drive wait-title "ZBar.dat checksum error: " 10000
ask_ztw torn
drive wait-title "ZBar.dat checksum error: " 10000
show "$a"
drive wait-title "$a (62%)" 10000

# Suspended, showing does nothing until resumed.
ask_ztw "record utf8 ^ S - -"
drive wait-title "DEVE functionality has been suspended" 10000
show "$b"
sleep 1
drive wait-title "DEVE functionality has been suspended" 1000
ask_ztw "record utf8 ^ R - -"
drive wait-title "DEVE functionality has been Resumed" 10000
show "$b"
drive wait-title "$b (150%)" 10000

# "=" again: the box, moved and resized by the user, goes to LUM.DAT.
drive move 240 210 resize 420 330 settle 1000
expected="$(rect_field 5) $(rect_field 6) $(rect_field 7) $(rect_field 8)"
[[ $expected != "100 120 300 200" ]] || fail "the window did not move or resize"
drive key 187 settle 1000
[[ $(cat "$user_config/LUM.DAT") == "$expected" ]] || fail "LUM.DAT holds \"$(cat "$user_config/LUM.DAT")\", not \"$expected\""
expect_menu "Start DEVE Function"
drive close 10000
finish_lumora 0

# 3. Offsets that match the frame: ten loads leave the box where it is.
# A ZTreeWinPath below "A" names no folder: the processes are searched.
use_config "ZTreeBGColour=204060" "ZTreeThumbnailHorOffset=$hor" "ZTreeThumbnailVertOffset=$vert" 'ZTreeWinPath=1:\tools'
printf '100 120 300 200' >"$user_config/LUM.DAT"
start_lumora
drive wait-window 10000 settle 500 command 52 settle 1000
for ((i = 0; i < 5; i++)); do
  show "$b"
  drive wait-title "$b (150%)" 10000
  show "$a"
  drive wait-title "$a (62%)" 10000
done
drive settle 500
[[ "$(rect_field 5) $(rect_field 6) $(rect_field 7) $(rect_field 8)" == "100 120 300 200" ]] ||
  fail "after ten loads the client is at $(rect_field 5),$(rect_field 6) $(rect_field 7)x$(rect_field 8) (offsets $hor $vert)"

# The file manager quits: No returns to the normal viewer.
ask_ztw "record utf8 Q - -"
drive expect-box DEVE equals "ZTreeWin has quit! Do you wish to exit LUM?" 10000 click-button DEVE 7 alive
expect_menu "Start DEVE Function"

# The background colour dialog: an empty box restores 808080.
drive command 152 expect-item "Set Up ZTreeWin Thumbnail Background Colour" 1107 equals 204060 10000 \
  set-edit "Set Up ZTreeWin Thumbnail Background Colour" 1107 "" \
  click-button "Set Up ZTreeWin Thumbnail Background Colour" 1 close 10000
finish_lumora 0
[[ $(config_value "$user_config/LUM.INI" ZTreeBGColour) == 808080 ]] ||
  fail "ZTreeBGColour is $(config_value "$user_config/LUM.INI" ZTreeBGColour)"
echo "ok: quick view finds the stand-in, shows its records' files and texts, turns, suspends, keeps its box and quits"
