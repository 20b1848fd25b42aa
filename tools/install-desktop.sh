#!/bin/bash
# Makes Lumora known to the Linux desktop: writes lumora.desktop (the image types Lumora
# reads, started through the ./lumora launcher with the chosen file) into the user's
# applications folder and the program's icon into the user's icon theme, so that a file
# manager offers "Open with Lumora". Run as "./lumora --install-desktop".
#
# Environment: XDG_DATA_HOME (default ~/.local/share).
set -euo pipefail

root=$(cd "$(dirname "$(readlink -f "${BASH_SOURCE[0]}")")/.." && pwd)
data=${XDG_DATA_HOME:-$HOME/.local/share}
applications="$data/applications"
icons="$data/icons/hicolor"

# The launcher's path goes into the Exec line in quotes; the characters that would need
# escaping there are refused rather than guessed at.
launcher="$root/lumora"
if [[ $launcher == *[\"\`\$\\]* || $launcher == *$'\n'* ]]; then
  echo "install-desktop: the path $launcher holds a character a desktop entry cannot carry" >&2
  exit 1
fi

# The types Lumora reads, by their shared-mime-info names.
mime_types=(
  image/bmp image/x-bmp image/x-ms-bmp image/gif image/x-pcx image/vnd.zbrush.pcx image/jpeg image/x-tga
  image/x-targa image/tiff image/png image/webp image/x-icon image/vnd.microsoft.icon image/x-win-bitmap
  application/x-navi-animation image/x-adobe-dng image/x-canon-cr2 image/x-canon-crw image/x-nikon-nef
  image/x-sony-arw image/x-olympus-orf image/x-panasonic-rw2 image/x-pentax-pef image/x-fuji-raf
)

mkdir -p "$applications"
# The icon in the sizes the program's own icon holds.
icon=lumora
if command -v convert >/dev/null; then
  for size in 16 32; do
    mkdir -p "$icons/${size}x${size}/apps"
    convert "$root/resources/viewer.ico[$([[ $size == 32 ]] && echo 0 || echo 1)]" "$icons/${size}x${size}/apps/lumora.png"
  done
else
  echo "install-desktop: ImageMagick's convert is missing: the entry has the generic image viewer icon" >&2
  icon=image-viewer
fi

entry="$applications/lumora.desktop"
{
  echo "[Desktop Entry]"
  echo "Type=Application"
  echo "Name=Lumora"
  echo "GenericName=Image Viewer"
  echo "Comment=View, edit and convert pictures"
  echo "Exec=\"$launcher\" %f"
  echo "Icon=$icon"
  echo "Terminal=false"
  echo "Categories=Graphics;Viewer;RasterGraphics;2DGraphics;"
  echo "MimeType=$(printf '%s;' "${mime_types[@]}")"
} >"$entry.tmp"
mv "$entry.tmp" "$entry"
if command -v update-desktop-database >/dev/null; then update-desktop-database "$applications" || true; fi
echo "install-desktop: wrote $entry"
