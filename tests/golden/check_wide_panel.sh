#!/usr/bin/env bash
# The status panel on a display wider than 1024 pixels: the "LEVEL#" label, the wave and the
# score are drawn inside the back buffer, exactly as on a 1024-pixel display.
#
#   check_wide_panel.sh VORN_RENDER BACKGROUND_BMP WORK_DIR
#
# Frame 300 of seed 1 has a ship and a three-digit score. Needs ImageMagick (convert, compare).
set -euo pipefail
render=$1 background=$2 work=$3
rm -rf "$work"
mkdir -p "$work"
frame=300

for screen in 1920x1080 1024x768; do
  "$render" --frames $frame --seed 1 --screen $screen --out "$work/$screen" --from $frame \
    --trace "$work/$screen.jsonl" >/dev/null
done
last=$(tail -n1 "$work/1920x1080.jsonl")
score=$(sed -n 's/.*"score":\([0-9]*\).*/\1/p' <<<"$last")
grep -q '"ship":{' <<<"$last" || { echo "FAIL: no ship in frame $frame"; exit 1; }
[ "$score" -ge 100 ] && [ "$score" -le 999 ] || { echo "FAIL: score $score is not 3 digits"; exit 1; }

# crop FILE W H X Y OUT
crop() { convert "$1" -crop "$2x$3+$4+$5" +repage "$6"; }
# Pixels that differ between two pictures of one size.
differ() { compare -metric AE "$1" "$2" null: 2>&1 || true; }

wide=$work/1920x1080/frame-000$frame.png
narrow=$work/1024x768/frame-000$frame.png
# The playfield lies at (560, 240) on 1920 x 1080 and at (112, 84) on 1024 x 768.
crop "$wide" 800 40 560 240 "$work/wide-top.png"
crop "$narrow" 800 40 112 84 "$work/narrow-top.png"
n=$(differ "$work/wide-top.png" "$work/narrow-top.png")
[ "$n" = 0 ] || { echo "FAIL: the panel differs from the 1024 layout in $n pixels"; exit 1; }

# The label at (562, 15)-(662, 35), the score's three cells from 512 - 24 = 488: every pixel
# is the panel's, none the background's.
crop "$wide" 100 20 $((560 + 562)) $((240 + 15)) "$work/label.png"
crop "$background" 100 20 562 15 "$work/label-bg.png"
n=$(differ "$work/label.png" "$work/label-bg.png")
[ "$n" -ge 1900 ] || { echo "FAIL: the label covers only $n of 2000 pixels"; exit 1; }
crop "$wide" 48 20 $((560 + 488)) $((240 + 15)) "$work/score.png"
crop "$background" 48 20 488 15 "$work/score-bg.png"
n=$(differ "$work/score.png" "$work/score-bg.png")
[ "$n" -ge 900 ] || { echo "FAIL: the score covers only $n of 960 pixels"; exit 1; }
echo "panel on 1920 x 1080: label, wave and score drawn (score $score)"
