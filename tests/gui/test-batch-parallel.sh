#!/bin/bash
# A large job split into list files and run by GNU parallel: twelve pictures as two lists
# under "parallel -j2" give the same outputs as one run over all of them.
source "$(dirname "$0")/lib.sh"

command -v parallel >/dev/null || { echo "SKIP: GNU parallel is not installed"; exit 77; }
launcher="$LUMORA_SOURCE_DIR/lumora"
export LUMORA_NO_BUILD=1 LUMORA_BUILD_DIR
LUMORA_BUILD_DIR=$(dirname "$(dirname "$LUMORA_PROGRAM")")

mkdir -p "$work/in" "$work/one" "$work/two"
for n in $(seq 1 12); do
  i=$(printf %02d "$n")
  convert -size 32x24 "gradient:#$((n * 7 % 90 + 10))2040-#40$((n * 3 + 10))80" -quality 90 "$work/in/p$i.jpg"
done

timeout -k 5 120 "$launcher" "$work/in/*.jpg" /Negative /ResizeTo=16*12 "/SaveFile=$work/one/*.png" /Exit=0 \
  </dev/null >"$work/one.out" 2>&1 || fail "the single run failed"

(cd "$work/in" && ls ./*.jpg | split -n r/2 -d --additional-suffix=.lst - part)
timeout -k 5 180 parallel -j2 "$launcher" "$work/in/{}" /Negative /ResizeTo=16*12 "/SaveFile=$work/two/*.png" /Exit=0 \
  ::: part00.lst part01.lst </dev/null >"$work/parallel.out" 2>&1 || fail "the runs under parallel failed"

[[ $(ls "$work/one" | wc -l) == 12 ]] || fail "the single run wrote $(ls "$work/one" | wc -l) files"
[[ $(ls "$work/two" | wc -l) == 12 ]] || fail "the two lists wrote $(ls "$work/two" | wc -l) files"
for f in "$work"/one/*.png; do
  cmp -s "$f" "$work/two/$(basename "$f")" || fail "$(basename "$f") differs between one run and two lists"
done
echo "ok: two lists under parallel -j2 give the outputs of one run"
