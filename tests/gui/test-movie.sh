#!/bin/bash
# An animated GIF saved as .MPG through the Save As dialog while it plays: the movie holds
# every frame at the animation's size (ffprobe counts them), the encoder's figures land in
# Stats.txt in the current directory, no message appears, and the program ends normally.
# Escape while a long movie is written stops it: no file, no message, and the animation
# plays on.
source "$(dirname "$0")/lib.sh"
needs_corpus
command -v ffprobe >/dev/null || fail "ffprobe is missing"

folder="$work/movie"
mkdir -p "$folder/out"
cp "$LUMORA_CORPUS/image-rs-image/images/gif/anim/any-disposal.gif" "$folder/a.gif"

use_config "WarningFlag=TRUE"
cd "$folder"
start_lumora "$(winpath "$folder/a.gif")"
drive wait-window 10000 wait-title-prefix "<2>of<5> " 10000 \
  command 5 select-item "Save As" 1136 6 set-edit "Save As" 1148 "$(winpath "$folder/out/m")" \
  click-button "Save As" 1 alive no-box "Write MPEG" no-box Viewer no-box "File Write"
deadline=$((SECONDS + 30))
until [[ -s $folder/out/m.mpg ]]; do
  ((SECONDS < deadline)) || fail "no m.mpg was written: $(ls "$folder/out")"
  sleep 0.2
done
drive alive no-box "Write MPEG" close 10000
finish_lumora 0

probe=$(ffprobe -v error -count_frames -select_streams v:0 \
  -show_entries stream=codec_name,width,height,nb_read_frames -of csv=p=0 "$folder/out/m.mpg")
[[ ${probe%,} == "mpeg2video,32,32,5" ]] || fail "ffprobe found <$probe> in m.mpg"
[[ $(ls "$folder/out") == m.mpg ]] || fail "the save left $(ls "$folder/out")"
[[ -s $folder/Stats.txt ]] || fail "no Stats.txt in the current directory"
[[ $(grep -c '^ *[0-9]\+  [IPB] ' "$folder/Stats.txt") == 5 ]] || fail "Stats.txt: $(cat "$folder/Stats.txt")"

# A hundred frames of 640x480 take long enough to press Escape while the title counts them.
convert -size 640x480 -delay 4 gradient:red-blue -duplicate 99 -layers Optimize "$folder/long.gif" ||
  fail "convert could not make long.gif"
rm -f "$folder/Stats.txt"
start_lumora "$(winpath "$folder/long.gif")"
drive wait-window 10000 wait-title-prefix "<2>of<100> " 10000 \
  command 5 select-item "Save As" 1136 6 set-edit "Save As" 1148 "$(winpath "$folder/out/long")" \
  click-button "Save As" 1 wait-title-prefix "Writing MPEG Frame " 10000 key ESCAPE \
  wait-title-prefix "<" 10000 no-box "Write MPEG" no-box Viewer alive close 10000
finish_lumora 0
[[ $(ls "$folder/out") == m.mpg ]] || fail "the stopped movie left $(ls "$folder/out")"
[[ ! -e $folder/Stats.txt ]] || fail "the stopped movie wrote Stats.txt"
echo "ok: an animation saved as .MPG keeps its frames; Escape stops a movie and leaves nothing"
