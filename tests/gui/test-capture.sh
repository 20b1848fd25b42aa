#!/bin/bash
# The screen capture: the window hides, the whole screen becomes a 24-bit picture of the
# screen's size titled "LUM Capture", equal to what another program reads from the screen
# with the window hidden; a second capture asked for while one runs is turned away.
source "$(dirname "$0")/lib.sh"

drive make-pattern "$(winpath "$work/start.bmp")" 64 48 metrics
read -r _ width height _ <"$driver_output"
viewer=Viewer
start_lumora "$(winpath "$work/start.bmp")"
drive wait-window 10000 wait-title-contains "start.bmp (64x48x24)" 10000 settle 2000 \
  command 98 wait-title "LUM Capture (${width}x${height}x24)" 10000 settle 2000 \
  send-command 90 clipboard-dib "$(winpath "$work/captured.bmp")" \
  main-window hide capture-screen "$(winpath "$work/screen.bmp")" main-window show
[[ $(identify -format '%w %h' "$work/captured.bmp") == "$width $height" ]] || fail "the capture is not the screen's size"
compare -metric AE "$work/screen.bmp" "$work/captured.bmp" null: 2>"$work/ae.txt" ||
  fail "the capture differs from the screen in $(cat "$work/ae.txt") pixels"

# Two capture commands in a row: the second arrives while the first lets the windows
# beneath repaint.
drive offer-dib "$(winpath "$work/start.bmp")" command 91 wait-title "LUM Clipboard (64x48x24)" 10000 \
  command 98 command 98 expect-box "$viewer" equals "Already capturing.  Try again later." 10000 \
  click-button "$viewer" 1 wait-title "LUM Capture (${width}x${height}x24)" 10000 alive
stop_program
echo "ok: the screen capture and its guard"
