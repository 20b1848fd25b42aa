#!/bin/bash
# "./lumora --install-desktop" writes a desktop entry that desktop-file-validate accepts,
# offering Lumora for the image types it reads, with the launcher and the chosen file on
# its Exec line and the program's icon in the user's icon theme.
set -euo pipefail
root=$1
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
XDG_DATA_HOME=$data "$root/lumora" --install-desktop >/dev/null
entry=$data/applications/lumora.desktop
report=$(desktop-file-validate "$entry" 2>&1) || { echo "FAIL: $report"; exit 1; }
[[ -z $report ]] || { echo "FAIL: desktop-file-validate warns: $report"; exit 1; }
grep -qx "Exec=\"$(readlink -f "$root")/lumora\" %f" "$entry" || { echo "FAIL: the Exec line: $(grep ^Exec "$entry")"; exit 1; }
for type in image/jpeg image/png image/bmp image/gif image/tiff image/webp; do
  grep -q "^MimeType=.*$type;" "$entry" || { echo "FAIL: $type is not offered"; exit 1; }
done
if command -v convert >/dev/null; then
  [[ -f $data/icons/hicolor/32x32/apps/lumora.png ]] || { echo "FAIL: no icon"; exit 1; }
fi
echo "ok: the desktop entry"
