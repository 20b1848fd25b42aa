#!/bin/bash
# Reading the next picture ahead while stepping (ReadAhead=TRUE): stepping through a folder
# of JPEG files shows the same titles and pictures as without it; the step takes the
# picture read ahead; a file deleted or a new sort during the read-ahead leaves the steps right; a file
# rewritten between the read-ahead and the step is shown as it is now.
source "$(dirname "$0")/lib.sh"

folder="$work/photos"
mkdir -p "$folder"
sizes=(60x40 64x44 68x48 72x52)
colours=(red green blue yellow)
make_photos() {
  local i
  rm -f "$folder"/*
  for i in 0 1 2 3; do
    convert -size "${sizes[$i]}" "gradient:${colours[$i]}-white" -quality 90 "$folder/p$i.jpg"
  done
}
title() { echo "($1 of $2) p$3.jpg (${sizes[$3]}x24)"; }

# Next three times (wrapping to the first), then previous: a capture of each picture.
step_through() {
  local label=$1
  shift
  make_photos
  use_config "NextFileBorder=TRUE" "StartListAgain=TRUE" "$@"
  start_lumora "$(winpath "$folder/p0.jpg")"
  drive wait-window 10000 wait-title " p0.jpg (60x40x24)" 10000 \
    command 22 wait-title "$(title 2 4 1)" 10000 settle 300 capture "$(winpath "$work/$label-1.bmp")" \
    command 22 wait-title "$(title 3 4 2)" 10000 settle 300 capture "$(winpath "$work/$label-2.bmp")" \
    command 22 wait-title "$(title 4 4 3)" 10000 settle 300 capture "$(winpath "$work/$label-3.bmp")" \
    command 22 wait-title "$(title 1 4 0)" 10000 settle 300 capture "$(winpath "$work/$label-4.bmp")" \
    command 23 wait-title "$(title 4 4 3)" 10000 settle 300 capture "$(winpath "$work/$label-5.bmp")" \
    close 10000
  finish_lumora 0
}
step_through off
step_through on "ReadAhead=TRUE"
for k in 1 2 3 4 5; do
  cmp -s "$work/off-$k.bmp" "$work/on-$k.bmp" || fail "step $k shows another picture with the read-ahead"
done
[[ $(config_value "$user_config/LUM.INI" ReadAhead) == TRUE ]] || fail "ReadAhead=TRUE was not written back"

# The colour at the middle of a capture, as RRGGBB.
middle_pixel() {
  local w h
  read -r w h < <(identify -format '%w %h' "$1")
  capture_pixel "$1" $((w / 2)) $((h / 2))
}

# The step takes the picture read ahead: a rewrite that keeps the file's size and time
# (which the check before a take cannot see) is not shown, the picture read before it is.
make_photos
rm "$folder/p1.jpg"
convert -size 64x44 xc:red BMP3:"$folder/p1.bmp"
convert -size 64x44 xc:blue BMP3:"$work/blue.bmp"
touch -r "$folder/p1.bmp" "$work/blue.bmp"
use_config "NextFileBorder=TRUE" "ReadAhead=TRUE"
start_lumora "$(winpath "$folder/p3.jpg")"
drive wait-window 10000 wait-title " p3.jpg (72x52x24)" 10000 \
  command 23 wait-title "$(title 3 4 2)" 10000
sleep 1
cp --preserve=timestamps "$work/blue.bmp" "$folder/p1.bmp"
drive command 23 wait-title "(2 of 4) p1.bmp (64x44x24)" 10000 settle 300 capture "$(winpath "$work/taken.bmp")" \
  close 10000
finish_lumora 0
[[ $(middle_pixel "$work/taken.bmp") == FF0000 ]] || fail "the step did not take the picture read ahead"

# A delete while the next (larger) picture is being read ahead: the previous file is
# shown, and the steps go on over the files that are left.
make_photos
sizes[2]=2400x1600
convert -size 2400x1600 plasma:fractal -seed 5 -quality 90 "$folder/p2.jpg"
use_config "NextFileBorder=TRUE" "ReadAhead=TRUE" "ConfirmDeleteFileFlag=FALSE"
start_lumora "$(winpath "$folder/p0.jpg")"
drive wait-window 10000 wait-title " p0.jpg (60x40x24)" 10000 \
  command 22 wait-title "$(title 2 4 1)" 10000 \
  command 40006 wait-title "$(title 1 3 0)" 10000 \
  command 22 wait-title-contains "$(title 2 3 2)" 10000 \
  command 22 wait-title "$(title 3 3 3)" 10000 \
  command 23 wait-title-contains "$(title 2 3 2)" 10000 \
  close 10000
finish_lumora 0
[[ ! -e $folder/p1.jpg ]] || fail "the file was not deleted"

# A new sort while the next file is read ahead: the list starts again in the new order. By
# file size the large p2 comes last, so after p1 the steps show p3, not the p2 read ahead.
make_photos
sizes[2]=2400x1600
convert -size 2400x1600 plasma:fractal -seed 7 -quality 90 "$folder/p2.jpg"
box="Setup Slide Show and View"
use_config "NextFileBorder=TRUE" "ReadAhead=TRUE" "SortOrder=Alpha"
start_lumora "$(winpath "$folder/p0.jpg")"
drive wait-window 10000 wait-title " p0.jpg (60x40x24)" 10000 \
  command 22 wait-title "$(title 2 4 1)" 10000 \
  command 26 set-check "$box" 37 1 click-button "$box" 1 alive \
  command 22 wait-title "$(title 1 4 0)" 10000 command 22 wait-title "$(title 2 4 1)" 10000 \
  command 22 wait-title-contains "$(title 3 4 3)" 10000 \
  command 22 wait-title-contains "(4 of 4) p2.jpg (2400x1600x24)" 10000 \
  close 10000
finish_lumora 0
[[ $(config_value "$user_config/LUM.INI" SortOrder) == Size ]] || fail "the sort by size was not kept"

# A file rewritten between the read-ahead and the step is shown as it is now.
make_photos
use_config "NextFileBorder=TRUE" "ReadAhead=TRUE"
start_lumora "$(winpath "$folder/p0.jpg")"
drive wait-window 10000 wait-title " p0.jpg (60x40x24)" 10000 \
  command 22 wait-title "$(title 2 4 1)" 10000
sleep 1
convert -size 90x30 xc:white -type TrueColor -quality 90 "$folder/p2.jpg"
drive command 22 wait-title "(3 of 4) p2.jpg (90x30x24)" 10000 settle 300 capture "$(winpath "$work/rewritten.bmp")" \
  close 10000
finish_lumora 0
[[ $(middle_pixel "$work/rewritten.bmp") == FFFFFF ]] || fail "the rewritten file's picture is not shown"
echo "ok: stepping with the read-ahead shows what it shows without; deletes, a new sort and rewrites are followed"
