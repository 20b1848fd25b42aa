#!/bin/bash
# Help: F1 opens our help file in the help viewer (whose window carries the file's title;
# Wine draws no page in it), and closing the program closes it. A program without its
# help file beside it says so.
source "$(dirname "$0")/lib.sh"

help_file="$(dirname "$LUMORA_PROGRAM")/LumHelp.chm"
[[ -f $help_file ]] || { echo "SKIP: no help file (chmcmd was not there at build time)"; exit 77; }
drive make-pattern "$(winpath "$work/start.bmp")" 64 48
start_lumora "$(winpath "$work/start.bmp")"
drive wait-window 10000 wait-title-contains "start.bmp (64x48x24)" 10000 \
  key F1 wait-top-window "Lumora Help" 15000 alive close 10000 wait-top-window-gone "Lumora Help" 10000
finish_lumora 0

# The same program in a folder of its own, without the help file.
mkdir -p "$work/alone"
cp "$LUMORA_PROGRAM" "$work/alone/"
LUMORA_PROGRAM="$work/alone/$(basename "$LUMORA_PROGRAM")"
start_lumora "$(winpath "$work/start.bmp")"
drive wait-window 10000 wait-title-contains "start.bmp (64x48x24)" 10000 \
  key F1 expect-box "HtmlHelp()" equals "Cannot find Help File $(winpath "$work/alone/LumHelp.chm")" 15000 \
  click-button "HtmlHelp()" 1 close 10000
finish_lumora 0
echo "ok: the help file opens and closes with the program; a missing one is reported"
