#!/bin/bash
# Thumbnail sheets: Ctrl+T over a folder of twelve pictures (one broken) builds one sheet,
# Save As offers the thumbnail database first and writes a PNG file with its "TNS Data"
# text; opened again, a right click opens the file under it and Escape goes back to the
# sheet. A database with a damaged text still shows its picture after the warnings (and
# has no files to open), one in the older layout (text, then a JFIF stream) is read. The
# setup dialog opens on the stored presets, stores the choices, and stays open when no
# printer gives the page size.
source "$(dirname "$0")/lib.sh"
command -v cjpeg >/dev/null || { echo "SKIP: cjpeg is not installed"; exit 77; }
command -v pngcheck >/dev/null || { echo "SKIP: pngcheck is not installed"; exit 77; }

folder="$work/pictures"
mkdir -p "$folder" "$work/out"
for name in a b c d e f g h i j k l; do
  drive make-pattern "$(winpath "$folder/$name.bmp")" 120 80
done
printf 'BM broken' >"$folder/f.bmp"
sheet_title="LUM ThumbNails (Sheet00 Thumbnails 1 to 12 of 12)"
tns="$work/out/sheet.tns"

use_config "DefaultViewFull=NORMAL" "ThumbnailSheet=G,1024,768" "ThumbnailSize=B,100,100"
start_lumora "$(winpath "$folder/a.bmp")"
drive wait-window 10000 wait-title " a.bmp (120x80x24)" 10000 \
  command 134 expect-box Viewer contains "f.bmp" 20000 click-button Viewer 1 \
  wait-title-prefix "$sheet_title" 20000 settle 2000 capture "$(winpath "$work/sheet.bmp")" \
  command 5 expect-item "Save As" 1136 equals "ThumbNail Files (*.TNS)" 10000 \
  set-edit "Save As" 1148 "$(winpath "$work/out/sheet")" click-button "Save As" 1 alive no-box Viewer \
  close 10000
finish_lumora 0
# Under the broken picture (the sixth cell) "Load Error" is written, wider than the name
# "e.bmp" under the fifth; the label lines start a thumbnail's height below the top.
text_width() {
  convert "$work/sheet.bmp" -crop "113x60+$1+130" +repage -threshold 50% -trim -format %w info:
}
broken=$(text_width 565) named=$(text_width 452)
((broken > named && named > 5)) || fail "no Load Error label: widths $broken and $named"
[[ -f $tns ]] || fail "Save As wrote no sheet.tns: $(ls "$work/out")"
check=$(pngcheck -t "$tns") || fail "pngcheck refuses the database: $check"
[[ $check == *"TNS Data:"*"LUM Database"*"Files=12"*"End LUM Database"*"Comment"* ]] || fail "pngcheck -t: $check"
[[ $(convert "png:$tns" -format "%wx%h" info:) == "1024x768" ]] || fail "convert does not read the sheet"

start_lumora "$(winpath "$tns")"
drive wait-window 10000 wait-title-contains "sheet.tns (1024x768x24)" 10000 settle 2000 \
  click right 276 66 wait-title-contains "c.bmp (120x80x24)" 10000 \
  key ESCAPE wait-title-prefix "LUM ThumbNails (Sheet00)" 10000 alive \
  click right 1000 700 wait-title-contains "l.bmp (120x80x24)" 10000 close 10000
finish_lumora 0

# "Rows=" damaged, and the chunk's check sum made to fit again, so that the text is read.
python3 - "$tns" "$work/out/damaged.tns" <<'PY' || fail "could not damage the database"
import struct, sys, zlib
data = bytearray(open(sys.argv[1], "rb").read())
at = data.index(b"tEXtTNS Data")
length = struct.unpack(">I", data[at - 4:at])[0]
rows = data.index(b"Rows=", at)
data[rows + 3] = ord("z")
data[at + 4 + length:at + 8 + length] = struct.pack(">I", zlib.crc32(bytes(data[at:at + 4 + length])))
open(sys.argv[2], "wb").write(bytes(data))
PY
start_lumora "$(winpath "$work/out/damaged.tns")"
drive wait-window 10000 \
  expect-box "Read ThumbNail Database" prefix "Can't read Number of Rows in File : " 10000 \
  click-button "Read ThumbNail Database" 1 \
  expect-box Viewer prefix "Can't read TNS database info from file : " 10000 click-button Viewer 1 \
  wait-title-contains "damaged.tns (1024x768x24)" 10000 settle 2000 \
  click right 100 100 expect-box Viewer equals "No file found. Are we viewing a thumbnail file?" 10000 \
  click-button Viewer 1 close 10000
finish_lumora 0

convert -size 90x60 gradient:red-blue -type TrueColor "$work/old.ppm"
cjpeg -outfile "$work/old.jpg" "$work/old.ppm"
printf 'LUM Database\nRows=1\nColumns=1\nHorMargin=0\nVertMargin=0\nThumbWidth=50\nThumbHeight=50\nFileListFlag=F\nDir=Future requirement\nFiles=1\nSheet=0\n%s\nEnd LUM Database\n' \
  "$(winpath "$folder/b.bmp")" >"$work/out/old.tns"
cat "$work/old.jpg" >>"$work/out/old.tns"
use_config "DefaultViewFull=NORMAL" "ThumbnailSheet=Q,1024,768" "ThumbnailSize=Q,100,100"
start_lumora "$(winpath "$work/out/old.tns")"
setup="ThumbNail Setup"
drive wait-window 10000 wait-title-contains "old.tns (90x60x24)" 10000 settle 1000 \
  click right 10 10 wait-title-contains "b.bmp (120x80x24)" 10000 key RETURN \
  wait-title-prefix "LUM ThumbNails (Sheet00)" 10000 \
  command 135 expect-check "$setup" 1701 1 10000 expect-check "$setup" 1713 1 2000 \
  expect-disabled "$setup" 1720 set-check "$setup" 1709 1 expect-enabled "$setup" 1720 \
  set-check "$setup" 1703 1 set-check "$setup" 1716 1 set-edit "$setup" 1723 "64" set-edit "$setup" 1724 "48" \
  set-check "$setup" 1727 0 click-button "$setup" 1 alive \
  command 135 expect-check "$setup" 1703 1 10000 expect-check "$setup" 1716 1 2000 \
  expect-check "$setup" 1727 0 2000 set-check "$setup" 1702 1 press "$setup" 1
# Wine has no printer: its print dialog says so before the program does.
drive expect-box Print contains "install a printer" 20000 click-button Print 1
drive expect-box SetupThumbNails equals "Printer not ready! Error code 1008" 20000 \
  click-button SetupThumbNails 1 expect-check "$setup" 1702 1 5000 click-button "$setup" 2 alive close 10000
finish_lumora 0
ini="$user_config/LUM.INI"
[[ $(config_value "$ini" ThumbnailSheet) == "C,640,480" ]] || fail "ThumbnailSheet is $(config_value "$ini" ThumbnailSheet)"
[[ $(config_value "$ini" ThumbnailSize) == "Z,64,48" ]] || fail "ThumbnailSize is $(config_value "$ini" ThumbnailSize)"
use_config
echo "ok: a sheet is built, saved as a database, browsed, read in both layouts; the setup stores its choices"
