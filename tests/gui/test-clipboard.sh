#!/bin/bash
# Copy and Paste through the clipboard. A copy is the picture itself, read back by another
# program; a picture another program offers is pasted as "LUM Clipboard (WxHx24)", one Undo
# away from the picture before; nothing offered, and blocks that are cut short, compressed
# or of impossible sides, are refused with their messages and leave the picture as it was.
source "$(dirname "$0")/lib.sh"

le32() { printf '\\x%02x\\x%02x\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)) $((($1 >> 16) & 255)) $((($1 >> 24) & 255)); }
le16() { printf '\\x%02x\\x%02x' $(($1 & 255)) $((($1 >> 8) & 255)); }
# dib_header W H DEPTH COMPRESSION CLRUSED: a 40-byte header.
dib_header() {
  printf "$(le32 40)$(le32 "$1")$(le32 "$2")$(le16 1)$(le16 "$3")$(le32 "$4")$(le32 0)$(le32 0)$(le32 0)$(le32 "$5")$(le32 0)"
}
zeros() { head -c "$1" /dev/zero; }

drive make-pattern "$(winpath "$work/start.bmp")" 40 30
# A 24-bit picture with rows from the top, and one of 8 bits with a colour table.
{ dib_header 5 -3 24 0 0; zeros 48; } >"$work/topdown.dib"
convert -size 16x12 gradient:red-blue -type palette -colors 16 BMP3:"$work/palette.bmp"
# Refused: rows cut short, RLE8, width 0, height past 65535, a table past the block.
{ dib_header 100 100 24 0 0; zeros 200; } >"$work/short.dib"
convert -size 16x12 xc:red -type palette -compress RLE BMP3:"$work/rle.bmp"
{ dib_header 0 4 24 0 0; zeros 16; } >"$work/width0.dib"
{ dib_header 1 70000 8 0 1; zeros 4; } >"$work/tall.dib"
{ dib_header 1 1 8 0 0; zeros 8; } >"$work/table.dib"

viewer=Viewer
start_lumora "$(winpath "$work/start.bmp")"
drive wait-window 10000 wait-title-contains "start.bmp (40x30x24)" 10000 \
  send-command 90 clipboard-dib "$(winpath "$work/copied.bmp")" \
  empty-clipboard command 91 expect-box "$viewer" equals "Bitmap not available from the clipboard!" 10000 \
  click-button "$viewer" 1 title
[[ $(cat "$driver_output") == *"start.bmp (40x30x24)" ]] || fail "a refused paste changed the title: $(cat "$driver_output")"
cmp <(tail -c +55 "$work/start.bmp") <(tail -c +55 "$work/copied.bmp") || fail "the copy is not the picture"

drive offer-dib "$(winpath "$work/palette.bmp")" command 91 wait-title "LUM Clipboard (16x12x24)" 10000 \
  send-command 90 clipboard-dib "$(winpath "$work/pasted.bmp")"
[[ $(identify -format '%w %h %[bit-depth]' "$work/pasted.bmp") == "16 12 8" ]] || fail "the pasted picture is not 16 x 12"
compare -metric AE "$work/palette.bmp" "$work/pasted.bmp" null: 2>"$work/ae.txt" || fail "the pasted picture differs: $(cat "$work/ae.txt")"

for hostile in short.dib rle.bmp width0.dib tall.dib table.dib; do
  drive offer-dib "$(winpath "$work/$hostile")" command 91 \
    expect-box "$viewer" equals "Error copying image from the clipboard!" 10000 click-button "$viewer" 1 \
    wait-title "LUM Clipboard (16x12x24)" 1000
done

drive offer-dib "$(winpath "$work/topdown.dib")" command 91 wait-title "LUM Clipboard (5x3x24)" 10000 \
  command 144 wait-title-contains "(16x12x24)" 10000 alive
stop_program
echo "ok: copy and paste through the clipboard, refused blocks"
