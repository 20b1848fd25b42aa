#!/bin/bash
# Borders, padding, mosaic and red eye from their commands on a 200 x 100 picture. Each
# dialog's Cancel keeps the picture; OK applies the edit and titles the new size, one undo
# step; bad text keeps the dialog open with a message. A drag in the border preview moves
# the oval. The mosaic of a scanned area is asked for after the drag. Red eye: the cut-out
# is shown enlarged, a drag around the pupil opens "Red Eye Reduction", OK gives back the
# whole picture corrected and Cancel (or Escape while waiting) gives it back unchanged.
source "$(dirname "$0")/lib.sh"

use_config
drive make-pattern "$(winpath "$work/p.bmp")" 200 100
shown=" p.bmp (200x100x24)"
border="Specify Border"
pad="Fit Image to Aspect Ratio"
start_lumora "$(winpath "$work/p.bmp")"
drive wait-window 10000 park-pointer wait-title "$shown" 10000 settle 300 capture "$(winpath "$work/before.bmp")"

# Borders: the choices shown, Cancel, then the plain 5 % frame and the 3-D one (one step each).
drive command 40003 expect-check "$border" 1003 1 10000 expect-item "$border" 1107 equals "646464" 2000 \
  expect-item "$border" 1008 equals "5.0%" 2000 click-button "$border" 2 alive wait-title "$shown" 2000 \
  command 40003 expect-check "$border" 1003 1 10000 click-button "$border" 1 wait-title " p.bmp (220x120x24)" 10000 \
  send-command 144 wait-title "$shown" 10000 \
  command 40003 set-check "$border" 1005 1 dialog-scroll "$border" 1007 5 50 expect-item "$border" 1008 equals "10.0%" 2000 \
  click-button "$border" 1 wait-title " p.bmp (240x140x24)" 10000 send-command 144 wait-title "$shown" 10000
# A colour that is not six hex digits: the message, and the dialog stays open.
drive command 40003 set-edit "$border" 1107 "12345" press "$border" 1 \
  expect-box Viewer equals "The border colour must be six hexadecimal digits (RRGGBB), red first." 10000 \
  click-button Viewer 1 expect-item "$border" 1107 equals "12345" 2000 click-button "$border" 2 alive wait-title "$shown" 2000
# The sharp oval as it comes, then with its centre dragged 40 preview pixels to the right
# (the 220 x 110 preview lies at 10, 43 of the dialog).
drive command 40003 set-check "$border" 40004 1 click-button "$border" 1 alive settle 300 \
  capture "$(winpath "$work/oval.bmp")" send-command 144 settle 300 \
  command 40003 set-check "$border" 40004 1 dialog-mouse "$border" left-down 120 100 \
  dialog-mouse "$border" left-drag 140 100 dialog-mouse "$border" left-up 160 100 click-button "$border" 1 alive \
  settle 300 capture "$(winpath "$work/moved-oval.bmp")" send-command 144 settle 300 \
  capture "$(winpath "$work/undone.bmp")" command 40003 set-check "$border" 1003 1 click-button "$border" 2
cmp -s "$work/oval.bmp" "$work/before.bmp" && fail "the oval border changed nothing"
cmp -s "$work/oval.bmp" "$work/moved-oval.bmp" && fail "dragging in the preview did not move the oval"
cmp -s "$work/undone.bmp" "$work/before.bmp" || fail "Undo did not give the picture back after the oval"

# Padding: Cancel; OK pads to 4 : 3; again at the ratio takes no step (one Undo goes back).
drive command 5509 expect-item "$pad" 1101 equals "4" 10000 expect-item "$pad" 1102 equals "3" 2000 \
  expect-item "$pad" 1103 equals "FFFFFF" 2000 expect-check "$pad" 6018 1 2000 \
  click-button "$pad" 2 alive wait-title "$shown" 2000 \
  command 5509 click-button "$pad" 1 wait-title " p.bmp (200x150x24)" 10000 \
  command 5509 click-button "$pad" 1 alive settle 300 wait-title " p.bmp (200x150x24)" 2000 \
  send-command 144 wait-title "$shown" 10000 \
  command 5509 set-edit "$pad" 1101 "x" press "$pad" 1 \
  expect-box Viewer equals "The ratio parts must be whole numbers from 0 to 65535." 10000 click-button Viewer 1 \
  set-edit "$pad" 1101 "4" set-edit "$pad" 1103 "FFFFF" press "$pad" 1 \
  expect-box Viewer equals "The padding colour must be six hexadecimal digits (RRGGBB)." 10000 click-button Viewer 1 \
  click-button "$pad" 2 alive wait-title "$shown" 2000

# Mosaic of the whole picture, then of a scanned area; a size that is no number.
drive command 38 expect-item Mosaic 39 equals "16" 10000 expect-check Mosaic 40 1 2000 click-button Mosaic 1 \
  alive settle 300 wait-title "$shown" 2000 capture "$(winpath "$work/mosaic.bmp")" \
  send-command 144 settle 300 capture "$(winpath "$work/mosaic-undone.bmp")" \
  command 38 set-edit Mosaic 39 "x" press Mosaic 1 \
  expect-box Viewer equals "The cell size must be a whole number from 2 to 255." 10000 click-button Viewer 1 \
  set-edit Mosaic 39 "8" set-check Mosaic 40 0 click-button Mosaic 1 wait-title "Select Area for Mosaic" 5000 \
  mouse left-down 60 10 mouse move 120 60 mouse left-up 120 60 \
  expect-box Mosaic equals "Do you want to mosaic the image to the scanned area?" 10000 click-button Mosaic 1 \
  wait-title "$shown" 5000 settle 300 capture "$(winpath "$work/area.bmp")" send-command 144 settle 300
cmp -s "$work/mosaic.bmp" "$work/before.bmp" && fail "the mosaic changed nothing"
cmp -s "$work/mosaic-undone.bmp" "$work/before.bmp" || fail "Undo did not take the mosaic back"
cmp -s "$work/area.bmp" "$work/before.bmp" && fail "the mosaic of the area changed nothing"
cmp -s "$work/area.bmp" "$work/mosaic.bmp" && fail "the mosaic of the area covered the whole picture"

# Red eye: a 60 x 50 area enlarged to 280 x 233; the pupil circled; OK, Cancel, Escape.
red_eye_cut() {
  drive mouse left-down 60 10 mouse move 120 60 mouse left-up 120 60 \
    expect-item "Crop Image" 1098 equals "60" 10000 click-button "Crop Image" 1097 \
    wait-title " p.bmp (280x233x24)" 10000
}
red_eye_cut
drive mouse left-down 100 60 mouse move 140 100 mouse left-up 160 120 \
  expect-item "Red Eye Reduction" 1107 equals "15032C50" 10000 dialog-scroll "Red Eye Reduction" 203 7 0 \
  expect-item "Red Eye Reduction" 1107 equals "15032CFF" 2000 click-button "Red Eye Reduction" 1 \
  wait-title "$shown" 10000 settle 300 capture "$(winpath "$work/red-eye.bmp")" \
  send-command 144 settle 300 capture "$(winpath "$work/red-eye-undone.bmp")"
cmp -s "$work/red-eye.bmp" "$work/before.bmp" && fail "the red-eye correction changed nothing"
cmp -s "$work/red-eye-undone.bmp" "$work/before.bmp" || fail "one Undo did not take the red-eye correction back"
red_eye_cut
drive mouse left-down 100 60 mouse left-up 160 120 click-button "Red Eye Reduction" 2 wait-title "$shown" 10000 \
  settle 300 capture "$(winpath "$work/red-eye-cancelled.bmp")"
cmp -s "$work/red-eye-cancelled.bmp" "$work/before.bmp" || fail "Cancel did not give the picture back"
red_eye_cut
drive key ESCAPE wait-title "$shown" 10000 settle 300 capture "$(winpath "$work/red-eye-escaped.bmp")" close 10000
cmp -s "$work/red-eye-escaped.bmp" "$work/before.bmp" || fail "Escape did not give the picture back"
finish_lumora 0
echo "ok: borders, padding, mosaic and red eye from their dialogs; Cancel keeps the picture, OK titles the new size"
