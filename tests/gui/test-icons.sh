#!/bin/bash
# Icons, cursors and animated cursors named on the command line: the title gives the size
# and the file information the format note; an animated cursor plays, numbering its frames
# in the title. "Build an Icon File": a best-fit choice on a square picture of an icon size
# asks only for the name and writes at once; on any other picture the swept area, forced
# square, is cut after "Crop Image" and written at the chosen size, one edit that Undo
# takes back.
source "$(dirname "$0")/lib.sh"
needs_corpus

info="LUM File Information"
box="Crop Image"
icons="Build an Icon"
best_fit_16=7110
cp "$LUMORA_CORPUS/pillow-tests/ico-cur/hopper.ico" "$work/hopper.ico"
cp "$LUMORA_CORPUS/ani-cur-samples/webamp-base-skin-cur/NORMAL.CUR" "$work/normal.cur"
cp "$LUMORA_CORPUS/ani-cur-samples/aniFileExtractor/test.ani" "$work/test.ani"

use_config
start_lumora "$(winpath "$work/hopper.ico")"
drive wait-window 10000 wait-title " hopper.ico (16x16x8)" 10000 command 1800 \
  expect-item "$info" 41 equals "ICON containing 1 icon" 10000 click-button "$info" 2 close 10000
finish_lumora 0
start_lumora "$(winpath "$work/normal.cur")"
drive wait-window 10000 wait-title " normal.cur (32x32x4)" 10000 command 1800 \
  expect-item "$info" 41 equals "Cursor with a hot spot at 0, 0" 10000 click-button "$info" 2 close 10000
finish_lumora 0
start_lumora "$(winpath "$work/test.ani")"
drive wait-window 10000 wait-title-prefix "<1>of<20> delay=200.0mS: " 10000 \
  wait-title-prefix "<2>of<20> delay=200.0mS: " 5000 key SPACE command 1800 \
  expect-item "$info" 41 prefix "Animated Cursor" 10000 click-button "$info" 2 close 10000
finish_lumora 0

# A 64 x 64 picture with the best fit: the name, and the icon is written.
drive make-pattern "$(winpath "$work/square.bmp")" 64 64 make-pattern "$(winpath "$work/wide.bmp")" 100 80
start_lumora "$(winpath "$work/square.bmp")"
drive wait-window 10000 wait-title " square.bmp (64x64x24)" 10000 settle 500 \
  command 140 set-check "$icons" $best_fit_16 1 click-button "$icons" 1 \
  set-edit "Save As" 1148 "$(winpath "$work/square")" click-button "Save As" 1 \
  wait-title " square.ico (64x64x24)" 10000 close 10000
finish_lumora 0
[[ $(identify -format %wx%h "$work/square.ico") == 64x64 ]] || fail "square.ico is $(identify -format %wx%h "$work/square.ico")"

# 100 x 80, drawn centred from x = 90 in the window's least width: the area swept from
# (100, 10) to (140, 30) is forced square, 40 x 40; cut, named and made 32 x 32 for the
# icon; Undo brings back the crop.
start_lumora "$(winpath "$work/wide.bmp")"
drive wait-window 10000 park-pointer wait-title " wide.bmp (100x80x24)" 10000 settle 500 \
  command 140 set-check "$icons" $best_fit_16 1 click-button "$icons" 1 \
  mouse left-down 100 10 mouse move 140 30 mouse left-up 140 30 \
  expect-item "$box" 1098 equals "40" 10000 expect-item "$box" 115 equals "40" 1000 click-button "$box" 1 \
  set-edit "Save As" 1148 "$(winpath "$work/area.ico")" click-button "Save As" 1 \
  wait-title " area.ico (32x32x24)" 10000 send-command 144 wait-title-suffix " (40x40x24)" 5000 \
  close-saying-no 10000
finish_lumora 0
[[ $(identify -format %wx%h "$work/area.ico") == 32x32 ]] || fail "area.ico is $(identify -format %wx%h "$work/area.ico")"
echo "ok: icons, cursors and animated cursors from the command line; icons built at once and from an area"
