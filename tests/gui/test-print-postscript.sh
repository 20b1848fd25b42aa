#!/bin/bash
# Printing on a printer: a printer on Wine's PostScript driver writing to a file. The page
# Ghostscript renders from it shows the picture where the layout puts it, turned back for
# the page, and the file-name label on the bottom margin line.
source "$(dirname "$0")/lib.sh"
command -v gs >/dev/null || { echo "SKIP: no Ghostscript"; exit 77; }

printer="Lumora Test"
drivers="$WINEPREFIX/drive_c/windows/system32/spool/drivers/x64/3"
mkdir -p "$drivers"
# A 300-dpi letter page, the whole page imageable.
cat >"$drivers/lumora-test.ppd" <<'PPD'
*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "LUMTEST.PPD"
*Manufacturer: "Lumora"
*Product: "(Lumora Test)"
*ModelName: "Lumora Test PostScript"
*ShortNickName: "Lumora Test PostScript"
*NickName: "Lumora Test PostScript"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*LandscapeOrientation: Plus90
*DefaultResolution: 300dpi
*OpenUI *PageSize: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: Letter
*PageSize Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: Letter
*PageRegion Letter/US Letter: "<</PageSize[612 792]/ImagingBBox null>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: Letter
*ImageableArea Letter/US Letter: "0 0 612 792"
*DefaultPaperDimension: Letter
*PaperDimension Letter/US Letter: "612 792"
*DefaultFont: Courier
*Font Courier: Standard "(002.004S)" Standard ROM
*Font Helvetica: Standard "(001.006S)" Standard ROM
*Font Times-Roman: Standard "(001.007S)" Standard ROM
PPD
remove_printer() { timeout -k 5 30 wine "$LUMORA_DRIVER" delete-printer "$printer" </dev/null >/dev/null 2>&1 || true; }
trap 'remove_printer; stop_program' EXIT
drive add-printer "$printer" lumora-test.ppd

# Wine's PostScript driver writes a job for the port FILE: into a file of that name in the
# current folder, which is the picture's folder here.
render() {
  [[ -s $work/FILE: ]] || fail "no PostScript was written"
  mv "$work/FILE:" "$work/$1.ps"
  timeout -k 5 120 gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r300 -sOutputFile="$work/$1.png" "$work/$1.ps" ||
    fail "Ghostscript cannot render $1.ps"
}
# The box around every pixel that is not white, "W H X Y", of a rendered page or part of it.
ink_box() { convert "$1" ${2:+-crop "$2"} +repage -fuzz 20% -trim -format '%w %h %X %Y' info: 2>/dev/null; }
near() { local d=$(($1 - $2)); ((d >= -3 && d <= 3)); }

convert -size 400x300 xc:'#2040C0' "BMP3:$work/photo.bmp"
setup="Print Page Setup"
start_lumora "$(winpath "$work/photo.bmp")"
drive wait-window 10000 wait-title-contains "photo.bmp (400x300x24)" 10000 \
  key P expect-item Print 1 equals OK 10000 click-button Print 1 alive
render plain
[[ $(identify -format '%w %h' "$work/plain.png") == "2550 3300" ]] || fail "the page is not a 300-dpi letter page"
# Laid out turned on 3300 x 2550 with 141-pixel margins: 3018 x 2263 at (141, 143); turned
# back a quarter clockwise onto the page: 2263 x 3018 at (144, 141).
read -r w h x y <<<"$(ink_box "$work/plain.png")"
near "$w" 2263 && near "$h" 3018 && near "$x" 144 && near "$y" 141 ||
  fail "the picture lies at ${w}x$h+$x+$y, not 2263x3018+144+141"

# With the file-name label: the label's top edge lies on the bottom margin line of the
# turned page, which is the page's left margin after the turn (its glyphs start a little
# below the line, by the font's leading); the picture makes room.
drive command 300 set-check "$setup" 307 1 click-button "$setup" 1 \
  key P expect-item Print 1 equals OK 10000 click-button Print 1 alive close 10000
finish_lumora 0
render label
read -r w h x y <<<"$(ink_box "$work/label.png" 141x3300+0+0)"
[[ -n $w ]] && ((x + w > 100 && x + w <= 141 && h > 100 && y > 1100 && y + h < 2200)) ||
  fail "no label on the margin line (ink in the left margin: ${w:-none}x${h:-}+${x:-}+${y:-})"
read -r w h x y <<<"$(ink_box "$work/label.png" 2409x3300+141+0)"
((w < 2263 - 10)) || fail "the picture did not make room for the label (${w}x$h)"
echo "ok: printing to a PostScript printer"
