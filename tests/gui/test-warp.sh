#!/bin/bash
# The perspective corrections, the background colour and the mapping effects: each dialog
# opens from its command, its bar changes the preview and not the picture, Cancel changes
# nothing, OK corrects the picture and the title shows the new size; a typed factor that
# is no number keeps the dialog open. "Get Colour" in the trapezoid dialog and a click on
# the picture reopen it with the picked colour as the background; the background colour
# dialog shows a picked colour first and keeps its old colour on Cancel.
source "$(dirname "$0")/lib.sh"

use_config
para="Adjust Parallelogram Distortion"
trapezoid="Adjust Trapezoidal Distortion"
barrel="Adjust Spherical Distortion"
bkg="Choose a Background Colour"
mapping="Mapping Method"
pixel="Display Pixel RGB Colour Value"
title=" pattern.bmp (100x50x24)"

# The client x of picture column $1: the window may be wider than the picture, which is
# then centred.
client_x() {
  drive map-point 150 0
  echo $((150 - $(cut -d' ' -f1 "$driver_output") + $1))
}

drive make-pattern "$(winpath "$work/pattern.bmp")" 100 50
start_lumora "$(winpath "$work/pattern.bmp")"

# Parallelogram. The preview (220 x 110 at 10, 43) shows picture pixel (0, 9) at dialog
# point (12, 63); at 50 % it is widened and fitted again, and that point is background.
drive wait-window 10000 park-pointer wait-title "$title" 10000 \
  command 5517 expect-item "$para" 6004 equals "0" 10000 expect-check "$para" 6052 1 1000 box-pixel "$para" 12 63 \
  dialog-scroll "$para" 6003 4 50 expect-item "$para" 6004 equals "50" 2000 box-pixel "$para" 12 63 \
  wait-title "$title" 1000 click-button "$para" 2 wait-title "$title" 1000
[[ $(paste -sd, "$driver_output") == "000940,808080" ]] || fail "the preview showed $(paste -sd, "$driver_output")"
drive command 5517 expect-item "$para" 6004 equals "0" 10000 \
  set-edit "$para" 6004 "half" press "$para" 1 expect-box Viewer contains "whole number" 5000 click-button Viewer 1 \
  set-edit "$para" 6004 "50" click-button "$para" 1 wait-title " pattern.bmp (150x50x24)" 10000 \
  send-command 144 wait-title "$title" 10000

# Trapezoid: a factor far beyond the bar is refused with the offset and the picture kept.
drive command 5506 expect-item "$trapezoid" 6004 equals "0" 10000 set-edit "$trapezoid" 6004 "500" \
  press "$trapezoid" 1 \
  expect-box "Correcting Trapezoidal Distortion in Image" equals \
  "Offset negative or too large: 175 ImageWidth = 350, in Trapezoid" 10000 \
  click-button "Correcting Trapezoidal Distortion in Image" 1 wait-title "$title" 5000
# Get Colour: the click on picture point (40, 20) takes its colour and the dialog opens
# again; at the bar's end the narrowed top row leaves the corner to that colour.
x=$(client_x 40)
drive command 5506 expect-item "$trapezoid" 6004 equals "500" 10000 set-edit "$trapezoid" 6004 "0" \
  click-button "$trapezoid" 3 settle 300 mouse move "$x" 20 wait-title "Colour <28,14,40> at 40, 20" 5000 \
  mouse left-down "$x" 20 mouse left-up "$x" 20 expect-item "$trapezoid" 6004 equals "0" 10000 \
  dialog-scroll "$trapezoid" 6003 7 0 expect-item "$trapezoid" 6004 equals "100" 2000 click-button "$trapezoid" 1 \
  wait-title " pattern.bmp (150x50x24)" 10000 settle 500 capture "$(winpath "$work/trapezoid.bmp")"
x=$(client_x 0)
[[ $(capture_pixel "$work/trapezoid.bmp" "$x" 0) == 281440 ]] ||
  fail "the corner is $(capture_pixel "$work/trapezoid.bmp" "$x" 0), not the picked 281440"
drive send-command 144 wait-title "$title" 10000

# The background colour: the picked colour is shown, then put in the hex field; Cancel
# keeps the colour the trapezoid took; a text that is not six hex digits is refused.
x=$(client_x 10)
drive command 5512 expect-item "$bkg" 1107 equals "281440" 10000 expect-item "$bkg" 14 equals "20" 1000 \
  click-button "$bkg" 1108 settle 300 mouse left-down "$x" 5 mouse left-up "$x" 5 \
  expect-item "$pixel" 1089 equals "0A0540" 10000 click-button "$pixel" 1 \
  expect-item "$bkg" 1107 equals "0A0540" 10000 expect-item "$bkg" 13 equals "10" 1000 click-button "$bkg" 2 \
  command 5512 expect-item "$bkg" 1107 equals "281440" 10000 set-edit "$bkg" 1107 "12345" press "$bkg" 1 \
  expect-box Viewer contains "six hex digits" 5000 click-button Viewer 1 set-edit "$bkg" 1107 "0000FF" \
  click-button "$bkg" 1 command 5512 expect-item "$bkg" 1107 equals "0000FF" 10000 expect-item "$bkg" 15 equals "255" 1000 \
  dialog-scroll "$bkg" 10 4 128 expect-item "$bkg" 1107 equals "8000FF" 2000 click-button "$bkg" 2

# Spherical: the size stays.
drive command 5518 expect-item "$barrel" 6004 equals "0" 10000 expect-check "$barrel" 6053 0 1000 \
  dialog-scroll "$barrel" 6003 6 0 expect-item "$barrel" 6004 equals "-50" 2000 click-button "$barrel" 2 \
  command 5518 expect-item "$barrel" 6004 equals "0" 10000 dialog-scroll "$barrel" 6003 7 0 click-button "$barrel" 1 \
  wait-title "$title" 10000 send-command 144 wait-title "$title" 10000

# Mapping: the radio buttons change the labels; Cancel leaves the picture, OK twirls it.
x=$(client_x 60)
drive settle 500 capture "$(winpath "$work/before.bmp")" \
  command 5514 expect-check "$mapping" 6047 1 10000 expect-item "$mapping" 1108 equals "Rotation Angle" 1000 \
  expect-item "$mapping" 6046 equals "0.00" 1000 expect-item "$mapping" 1107 equals "100.00" 1000 \
  dialog-scroll "$mapping" 6045 4 100 expect-item "$mapping" 6046 equals "5.00" 2000 \
  set-check "$mapping" 6048 1 expect-item "$mapping" 1108 equals "Frequency" 2000 \
  expect-item "$mapping" 1109 equals "Amplitude" 1000 click-button "$mapping" 2 settle 500 \
  capture "$(winpath "$work/cancelled.bmp")" \
  command 5514 expect-check "$mapping" 6047 1 10000 dialog-scroll "$mapping" 6045 4 80 click-button "$mapping" 1 \
  wait-title "$title" 10000 settle 500 capture "$(winpath "$work/twirled.bmp")"
[[ $(capture_pixel "$work/cancelled.bmp" "$x" 25) == $(capture_pixel "$work/before.bmp" "$x" 25) ]] ||
  fail "Cancel changed the picture"
[[ $(capture_pixel "$work/twirled.bmp" "$x" 25) != $(capture_pixel "$work/before.bmp" "$x" 25) ]] ||
  fail "OK did not twirl the picture"
drive close-saying-no 10000
finish_lumora 0
echo "ok: perspective corrections, background colour and mapping dialogs"
