#!/bin/bash
# Create an Image Collage: the settings dialog, three pictures added through the open
# dialog and put down with the mouse (confined to the sheet while a button is down), one
# turned and enlarged, the script saved, the sheet completed. The picture is the engine's
# render of the saved script, the title names the collage sheet, and leaving asks the save
# question. The saved script, opened from the command line, shows the same sheet again;
# cancelled, the picture counts as unchanged. A border can be added to a picture as it
# comes in; a script cannot come in as a picture.
source "$(dirname "$0")/lib.sh"

use_config
style="Choose the size and colour of the collage sheet"
sheet="Collage sheet"
open_box="Collage Image"
save_box="Collage Script"
name_field=0x47C
render_tool="$(dirname "$LUMORA_BENCH_OPS")/lumora_bench_collage"
[[ -x $render_tool ]] || fail "no collage render tool at $render_tool"

convert -size 120x60 xc:'#FF0000' -type TrueColor BMP3:"$work/red.bmp"
convert -size 80x80 xc:'#00FF00' -type TrueColor BMP3:"$work/green.bmp"
convert -size 60x100 xc:'#0000FF' -type TrueColor BMP3:"$work/blue.bmp"
drive make-pattern "$(winpath "$work/base.bmp")" 640 480
start_lumora "$(winpath "$work/base.bmp")"
drive wait-window 10000 park-pointer wait-title " base.bmp (640x480x24)" 10000 settle 500 \
  command 5510 set-edit "$style" 7001 400 set-edit "$style" 7002 300 set-edit "$style" 7003 336699 \
  expect-item "$style" 7007 equals 300 5000 click-button "$style" 1 wait-title "Collage Sheet" 10000

# A press on the empty sheet confines the mouse to the sheet's rectangle on the screen;
# the release frees it again.
drive dialog-mouse "$sheet" left-down 30 30 clip-cursor "$sheet" dialog-mouse "$sheet" left-up 30 30
read -r left top right bottom <"$driver_output"
(( right - left > 100 && bottom - top > 75 )) || fail "the mouse was confined to $left $top $right $bottom"
(( (right - left) * 300 / 400 - (bottom - top) <= 1 && (bottom - top) - (right - left) * 300 / 400 <= 1 )) ||
  fail "the sheet's rectangle $left $top $right $bottom does not keep the sheet's aspect"
width=$((right - left)) height=$((bottom - top))
drive clip-cursor "$sheet"
read -r l t r b <"$driver_output"
(( r - l > width )) || fail "the mouse is still confined after the release: $l $t $r $b"

# The sheet point a click at client point X, Y gives.
sheet_x() { awk -v m="$1" -v o="$left" -v d="$width" 'BEGIN { printf "%d", int((m - o) * (400 / d)) }'; }
sheet_y() { awk -v m="$1" -v o="$top" -v d="$height" 'BEGIN { printf "%d", int((m - o) * (300 / d)) }'; }

# add_item FILE X Y: "&Get next file" with FILE, then a press, a drag and the release at X, Y.
add_item() {
  drive press "$sheet" 7020 set-edit "$open_box" $name_field "$(winpath "$1")" click-button "$open_box" 1 \
    wait-title "Ready to position" 10000 dialog-mouse "$sheet" left-down "$2" "$3" \
    dialog-mouse "$sheet" left-drag $(($2 + 1)) $(($3 + 1)) wait-title-prefix "x=" 5000 \
    dialog-mouse "$sheet" left-up "$2" "$3" wait-title "Collage Sheet" 10000
}
xs=($((left + width / 10)) $((left + width / 2)) $((left + width * 2 / 5)))
ys=($((top + height / 8)) $((top + height / 3)) $((top + height / 2)))
add_item "$work/red.bmp" "${xs[0]}" "${ys[0]}"
add_item "$work/green.bmp" "${xs[1]}" "${ys[1]}"
add_item "$work/blue.bmp" "${xs[2]}" "${ys[2]}"
drive press "$sheet" 7023 wait-title "Rotation 5" 10000 press "$sheet" 7025 wait-title "Scale 1.200000" 10000

script="$work/sheet.clg"
drive press "$sheet" 7027 set-edit "$save_box" $name_field "$(winpath "$script")" click-button "$save_box" 1 settle 500
[[ -f $script ]] || fail "Save Collage Script wrote no file"
head -n 2 "$script" | tr -d '\r' | diff - <(printf 'CollageScript\n400,300,336699,300,300,0,0,0\n') >/dev/null ||
  fail "the script begins $(head -n 2 "$script" | tr '\n' '|')"
# Each picture lies where its click put it; the last was then turned about its centre.
mapfile -t items < <(tail -n +3 "$script" | tr -d '\r')
(( ${#items[@]} == 3 )) || fail "the script holds ${#items[@]} items"
for k in 0 1; do
  IFS=, read -r _ x y _ <<<"${items[$k]}"
  [[ $x == $(sheet_x "${xs[$k]}") && $y == $(sheet_y "${ys[$k]}") ]] ||
    fail "item $k lies at $x,$y; the click was at sheet point $(sheet_x "${xs[$k]}"),$(sheet_y "${ys[$k]}")"
done
IFS=, read -r _ _ _ cx cy scale rotation _ <<<"${items[2]}"
[[ $cx == $(($(sheet_x "${xs[2]}") + 30)) && $cy == $(($(sheet_y "${ys[2]}") + 50)) ]] ||
  fail "the third item's centre is $cx,$cy"
[[ $scale == 1.200000 && $rotation == 5 ]] || fail "the third item has scale $scale and rotation $rotation"

drive press "$sheet" 7028 wait-title "LUM Collage Sheet (400x300x24)" 10000 settle 500 \
  capture "$(winpath "$work/sheet.bmp")" \
  command 8 expect-box "Leave LUM?" prefix "Image has been modified!" 10000 click-button "Leave LUM?" 7
finish_lumora 0

# The engine's render of the saved script, its paths made native.
sed 's|Z:||; s|\\|/|g' "$script" >"$work/native.clg"
"$render_tool" "$work/native.clg" "$work/render.ppm" 2>/dev/null || fail "the engine cannot render the script"
convert "$work/sheet.bmp" -crop 400x300+0+0 +repage "$work/sheet.png"
differing=$(compare -metric AE "$work/sheet.png" "$work/render.ppm" null: 2>&1) || true
[[ $differing == 0 ]] || fail "the completed sheet differs from the engine's render in $differing pixels"

# Opened from the command line, the script shows its sheet in the dialog again: the first
# picture where it was put down, the background around it.
start_lumora "$(winpath "$script")"
drive dialog-mouse "$sheet" left-down 2 2 clip-cursor "$sheet" dialog-mouse "$sheet" left-up 2 2
read -r left top right bottom <"$driver_output"
width=$((right - left)) height=$((bottom - top))
IFS=, read -r _ x y _ <<<"${items[0]}"
red_x=$((left + (x + 60) * width / 400)) red_y=$((top + (y + 30) * height / 300))
drive box-pixel "$sheet" "$red_x" "$red_y" box-pixel "$sheet" $((right - 3)) $((bottom - 3))
mapfile -t colours <"$driver_output"
[[ ${colours[0]} == FF0000 && ${colours[1]} == 336699 ]] ||
  fail "the reopened sheet shows ${colours[*]} where the red picture and the background are"
# Cancel: nothing to save, so the next collage asks nothing first. There "Add Border to
# image" shows the border dialog for the loaded picture and is unticked again; a script
# cannot be added as a picture (its box, captioned like the sheet's dialog but for case,
# lies above it).
drive click-button "$sheet" 2 wait-window 10000 command 5510 click-button "$style" 1 \
  set-check "$sheet" 7021 1 press "$sheet" 7020 \
  set-edit "$open_box" $name_field "$(winpath "$work/green.bmp")" click-button "$open_box" 1 \
  click-button "Specify Border" 1 wait-title "Ready to position" 10000 expect-check "$sheet" 7021 0 5000 \
  press "$sheet" 7020 set-edit "$open_box" $name_field "$(winpath "$script")" click-button "$open_box" 1 \
  settle 1000 expect-box "Collage Sheet" equals "Loading a collage sheet script file is illegal here!" 10000 \
  click-button "Collage Sheet" 1 click-button "$sheet" 2 close-saying-no 10000
finish_lumora 0
echo "ok: a collage is built, saved as a script, completed, and reopened from the script"
