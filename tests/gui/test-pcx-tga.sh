#!/bin/bash
# A PCX and a run-length Targa file named on the command line are shown with their size in
# the title and their format in the file information dialog. An animation built from a
# folder of Targa files is taken apart into numbered Targa files that hold the frames.
source "$(dirname "$0")/lib.sh"
command -v convert >/dev/null || { echo "SKIP: convert (imagemagick) is not installed"; exit 77; }

folder="$work/frames"
mkdir -p "$folder" "$work/out"
convert -size 60x40 gradient:red-blue -type TrueColor "$work/a.pcx" || fail "convert made no PCX file"
for i in 1 2 3; do
  convert -size 40x30 "plasma:fractal" -seed "$i" -type TrueColor -compress RLE "$folder/p$i.tga" \
    || fail "convert made no Targa file"
done
info="LUM File Information"
decompose="Decompose Animation Frames"

use_config
start_lumora "$(winpath "$work/a.pcx")"
drive wait-window 10000 wait-title " a.pcx (60x40x24)" 10000 settle 2000 \
  click right 20 20 expect-item "$info" 41 prefix "PCX" 10000 \
  click-button "$info" 2 wait-title " a.pcx (60x40x24)" 5000 close 10000
finish_lumora 0

start_lumora "$(winpath "$folder/p1.tga")"
drive wait-window 10000 wait-title " p1.tga (40x30x24)" 10000 settle 2000 \
  click right 20 20 expect-item "$info" 41 equals "Targa, RLE runbyte encoded, RGB Colour" 10000 \
  click-button "$info" 2 wait-title " p1.tga (40x30x24)" 5000 \
  command 5504 expect-item "Create GIF Animation" 1221 equals "10" 10000 \
  set-edit "Create GIF Animation" 1221 "200" click-button "Create GIF Animation" 1 \
  wait-title-prefix "<1>of<3> delay=200.0mS: p1.tga" 20000 \
  command 5505 expect-item "$decompose" 1231 equals "$(winpath "$folder/p1")" 10000 \
  set-edit "$decompose" 1231 "$(winpath "$work/out/f")" set-check "$decompose" 1234 1 \
  click-button "$decompose" 1 wait-title-prefix "<2>of<3> " 10000 no-box "Viewer" \
  command 8 expect-box "Leave LUM?" prefix "Image has been modified!" 10000 click-button "Leave LUM?" 7 wait-gone 10000
finish_lumora 0
# Three 24-bit Targa files of the frames' size, each its own picture.
for i in 0 1 2; do
  [[ -f $work/out/f000$i.tga ]] || fail "no f000$i.tga: $(ls "$work/out")"
  [[ $(identify -format "%m %w %h" "$work/out/f000$i.tga") == "TGA 40 30" ]] || fail "f000$i.tga is not a 40x30 Targa file"
  [[ $(stat -c %s "$work/out/f000$i.tga") == $((18 + 40 * 30 * 3)) ]] || fail "f000$i.tga is not 24-bit"
done
! cmp -s "$work/out/f0000.tga" "$work/out/f0001.tga" || fail "frames 1 and 2 are the same"
[[ ! -e $work/out/f0003.tga ]] || fail "more files than frames: $(ls "$work/out")"
echo "ok: PCX and Targa files are shown with their format; an animation is taken apart into Targa files"
