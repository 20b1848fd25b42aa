#!/bin/bash
# Add Text to Image: Shift+F opens the text dialog; Cancel there leaves no undo step. OK, a
# press, a drag and OK of "Insert text?" draw the text where the outline was: with an
# opaque background exactly its box changes, with a transparent one part of that box; a
# box over the corner is clipped. Cancel of "Insert text?" leaves the picture; the box
# grows with an "&" and with a second line; Undo takes every insertion back.
source "$(dirname "$0")/lib.sh"

use_config
dialog="Choose text attribues"
area="300x200+0+0"
drive make-pattern "$(winpath "$work/base.bmp")" 300 200
start_lumora "$(winpath "$work/base.bmp")"

# changed A B: "count width height left top" of the pixels in which two captures differ
# on the picture (count 0: none).
changed() {
  convert "$1" -crop "$area" +repage "$work/a.png"
  convert "$2" -crop "$area" +repage "$work/b.png"
  convert "$work/a.png" "$work/b.png" -compose difference -composite \
    -fx 'max(r,max(g,b)) > 0 ? 1 : 0' -colorspace gray "$work/mask.png"
  local count
  count=$(convert "$work/mask.png" -format '%[fx:round(mean*w*h)]' info:)
  if [[ $count == 0 ]]; then echo "0 0 0 0 0"; return; fi
  convert "$work/mask.png" -format '%@\n' info: | sed 's/[x+]/ /g' | { read -r w h x y; echo "$count $w $h $x $y"; }
}

# Shift+F and Cancel: nothing changes, no undo step is left behind.
drive wait-window 10000 park-pointer wait-title " base.bmp (300x200x24)" 10000 settle 500 \
  capture "$(winpath "$work/original.bmp")" \
  shift-key F expect-item "$dialog" 8000 equals "Hello World" 10000 expect-item "$dialog" 1013 equals "17" 1000 \
  expect-check "$dialog" 1002 1 1000 expect-check "$dialog" 17 1 1000 expect-check "$dialog" 24 1 1000 \
  expect-check "$dialog" 28 1 1000 expect-check "$dialog" 31 1 1000 \
  click-button "$dialog" 2 settle 500 capture "$(winpath "$work/cancelled-dialog.bmp")" \
  dump-menu "$(winpath "$work/menu.txt")"
read -r count _ < <(changed "$work/original.bmp" "$work/cancelled-dialog.bmp")
[[ $count == 0 ]] || fail "Cancel of the text dialog changed $count pixels"
grep -qF "1 50 &Undo"$'\t'"Ctrl+Z grey" "$work/menu.txt" || fail "Cancel of the text dialog left an undo step"

# Opaque: red text on yellow, 10 % of the picture's height; exactly the text's box changes,
# with its top-left corner where the outline was let go.
drive shift-key F set-edit "$dialog" 8000 "Lumora" set-edit "$dialog" 1013 "10" press "$dialog" 1015 \
  expect-item "$dialog" 1013 equals "10" 5000 set-check "$dialog" 1002 0 press "$dialog" 40104 press "$dialog" 40134 \
  settle 200 click-button "$dialog" 1 \
  mouse left-down 40 30 mouse move 45 35 mouse move 50 40 mouse left-up 50 40 \
  expect-box LUM equals "Insert text?" 10000 click-button LUM 1 settle 500 capture "$(winpath "$work/opaque.bmp")"
read -r count width height left top < <(changed "$work/original.bmp" "$work/opaque.bmp")
[[ $left == 50 && $top == 40 ]] || fail "the opaque text's box starts at $left,$top, not at 50,40"
((count == width * height)) || fail "the opaque text changed $count pixels, not its whole $width x $height box"
((height >= 20 && height <= 60 && width > height)) || fail "the text's box is $width x $height"
[[ $(capture_pixel "$work/opaque.bmp" 50 40) == FFFF00 ]] || fail "the opaque background is not yellow"

# Transparent: the same text (the dialog keeps it) changes only pixels inside a box of the
# same size, and not all of them.
drive shift-key F expect-item "$dialog" 8000 equals "Lumora" 10000 expect-item "$dialog" 1013 equals "10" 1000 \
  expect-check "$dialog" 1002 0 1000 set-check "$dialog" 1002 1 click-button "$dialog" 1 \
  mouse left-down 150 100 mouse left-up 150 100 \
  expect-box LUM equals "Insert text?" 10000 click-button LUM 1 settle 500 capture "$(winpath "$work/transparent.bmp")"
read -r tcount twidth theight tleft ttop < <(changed "$work/opaque.bmp" "$work/transparent.bmp")
((tcount > 0 && tcount < width * height)) ||
  fail "transparent text changed $tcount of its box's $((width * height)) pixels"
((tleft >= 150 && ttop >= 100 && tleft + twidth <= 150 + width && ttop + theight <= 100 + height)) ||
  fail "transparent text changed pixels outside its box (${twidth}x${theight}+$tleft+$ttop)"

# Over the bottom-right corner the text is clipped; then Cancel of "Insert text?" changes nothing.
drive shift-key F click-button "$dialog" 1 mouse left-down 280 190 mouse left-up 280 190 \
  expect-box LUM equals "Insert text?" 10000 click-button LUM 1 settle 500 capture "$(winpath "$work/clipped.bmp")" \
  shift-key F click-button "$dialog" 1 mouse left-down 100 20 mouse left-up 100 20 \
  expect-box LUM equals "Insert text?" 10000 click-button LUM 2 settle 500 capture "$(winpath "$work/refused.bmp")"
read -r ccount cwidth cheight cleft ctop < <(changed "$work/transparent.bmp" "$work/clipped.bmp")
((ccount > 0 && cleft >= 280 && ctop >= 190)) || fail "the clipped text changed ${cwidth}x${cheight}+$cleft+$ctop"
cmp "$work/clipped.bmp" "$work/refused.bmp" || fail "Cancel of \"Insert text?\" changed the picture"

# The box follows the text as typed: an "&" is a character of its own, and a line break
# makes a second line as high as the first.
drive shift-key F set-edit "$dialog" 8000 "AB" set-check "$dialog" 1002 0 click-button "$dialog" 1 \
  mouse left-down 10 120 mouse left-up 10 120 expect-box LUM equals "Insert text?" 10000 click-button LUM 1 \
  settle 500 capture "$(winpath "$work/ab.bmp")" \
  shift-key F set-edit "$dialog" 8000 $'A&B\r\nAB' click-button "$dialog" 1 \
  mouse left-down 60 135 mouse left-up 60 135 expect-box LUM equals "Insert text?" 10000 click-button LUM 1 \
  settle 500 capture "$(winpath "$work/two-lines.bmp")"
read -r _ abwidth abheight _ < <(changed "$work/refused.bmp" "$work/ab.bmp")
read -r _ twidth theight tleft ttop < <(changed "$work/ab.bmp" "$work/two-lines.bmp")
((twidth > abwidth)) || fail "\"A&B\" is no wider than \"AB\" ($twidth, $abwidth pixels)"
((theight == 2 * abheight && tleft == 60 && ttop == 135)) ||
  fail "two lines of text cover ${twidth}x${theight}+$tleft+$ttop, one line is $abheight high"

# Five undo steps take the five insertions back; the picture is unchanged, so closing asks nothing.
drive send-command 144 send-command 144 send-command 144 send-command 144 send-command 144 settle 500 \
  capture "$(winpath "$work/undone.bmp")" close 10000
finish_lumora 0
read -r count _ < <(changed "$work/original.bmp" "$work/undone.bmp")
[[ $count == 0 ]] || fail "after Undo the picture differs from the original in $count pixels"
echo "ok: Add Text to Image draws opaque and transparent text in its box, clips, cancels and undoes"
