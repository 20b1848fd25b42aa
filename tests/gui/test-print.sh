#!/bin/bash
# Printing without a printer: the system's notice, then "Printer not ready! Error code
# 1008". The print setup dialog: the settings it opens with, "User" against the file-name
# label boxes, and a negative margin kept as 0.
source "$(dirname "$0")/lib.sh"

drive make-pattern "$(winpath "$work/start.bmp")" 64 48
setup="Print Page Setup"
start_lumora "$(winpath "$work/start.bmp")"
drive wait-window 10000 wait-title-contains "start.bmp (64x48x24)" 10000 \
  key P expect-box Print contains "install a printer" 10000 click-button Print 1 \
  expect-box Viewer equals "Printer not ready! Error code 1008" 10000 click-button Viewer 1 \
  command 300 expect-item "$setup" 305 equals 12 10000 expect-item "$setup" 40139 equals 72 1000 \
  expect-item "$setup" 40137 equals "Hello World" 1000 expect-check "$setup" 40136 0 1000 \
  set-check "$setup" 307 1 set-check "$setup" 308 1 set-check "$setup" 40136 1 \
  expect-check "$setup" 307 0 1000 expect-check "$setup" 308 0 1000 \
  set-check "$setup" 308 1 expect-check "$setup" 40136 0 1000 \
  set-edit "$setup" 305 "-5" set-edit "$setup" 40137 "My label" click-button "$setup" 1 \
  command 300 expect-item "$setup" 305 equals 0 10000 expect-check "$setup" 308 1 1000 \
  expect-check "$setup" 307 0 1000 expect-item "$setup" 40137 equals "My label" 1000 \
  set-edit "$setup" 305 "25" click-button "$setup" 2 \
  command 300 expect-item "$setup" 305 equals 0 10000 click-button "$setup" 2 close 10000
finish_lumora 0
echo "ok: printing without a printer, the print setup dialog"
