#!/usr/bin/env bash
# The recorder's zoom choices, checked on the pixels of one frame against the 1:1 frame of
# the same run (seed 1, frame 300: the first wave, with the panel, the ship and rocks):
#   sharp on 1920 x 1200: the picture at exactly twice its size, every 2 x 2 block one
#     colour and the same colour as the 1:1 pixel, 160-pixel black bars left and right;
#   fill on 1280 x 1024: the full width used, 1280 x 960 between 32-pixel black bars, close
#     to the 1:1 frame enlarged by ImageMagick's own filter;
#   as-designed: the same frames and trace as no --zoom at all.
# Usage: check_zoom.sh VORN_RENDER WORK_DIR
set -euo pipefail
render=$1
work=$2
rm -rf "$work"
mkdir -p "$work"
frame=300
name=$(printf 'frame-%06d.png' "$frame")

run() {  # folder, then vorn-render options
  local dir=$work/$1
  shift
  "$render" --frames "$frame" --every "$frame" --out "$dir" "$@"
}
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
# Differing pixels of two pictures of the same size (ImageMagick's absolute error count).
differing() {
  compare -metric AE "$1" "$2" null: 2>&1 || true
}
size_of() { identify -format '%wx%h' "$1"; }
# The largest channel value anywhere in a region of a picture: 0 means all black.
brightest() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }

run one
run sharp --screen 1920x1200 --zoom sharp
run fill --screen 1280x1024 --zoom fill
one=$work/one/$name
sharp=$work/sharp/$name
fill=$work/fill/$name

[ "$(size_of "$one")" = 800x600 ] || fail "1:1 frame is $(size_of "$one")"
[ "$(size_of "$sharp")" = 1920x1200 ] || fail "sharp frame is $(size_of "$sharp")"
[ "$(size_of "$fill")" = 1280x1024 ] || fail "fill frame is $(size_of "$fill")"
[ "$(brightest "$one" 800x600+0+0)" != 0 ] || fail "the 1:1 frame is black"

# Sharp: the middle 1600 x 1200 taken back to 800 x 600 by point sampling is the 1:1 frame,
# and that enlarged by repeating pixels is the middle again: so every 2 x 2 block is one
# colour and that colour is the 1:1 pixel.
convert "$sharp" -crop 1600x1200+160+0 +repage "$work/sharp_middle.png"
convert "$work/sharp_middle.png" -sample 800x600 "$work/sharp_half.png"
convert "$work/sharp_half.png" -sample 1600x1200 "$work/sharp_blocks.png"
n=$(differing "$work/sharp_half.png" "$one")
[ "$n" = 0 ] || fail "sharp: $n pixels differ from the 1:1 frame"
n=$(differing "$work/sharp_blocks.png" "$work/sharp_middle.png")
[ "$n" = 0 ] || fail "sharp: $n pixels break their 2 x 2 block"
[ "$(brightest "$sharp" 160x1200+0+0)" = 0 ] || fail "sharp: the left bar is not black"
[ "$(brightest "$sharp" 160x1200+1760+0)" = 0 ] || fail "sharp: the right bar is not black"

# Fill: black bars above and below, and the picture in between is the 1:1 frame enlarged
# smoothly to the full width (compared with ImageMagick's triangle filter, which differs
# from ours only by rounding: a mean error below 1 % of the range).
[ "$(brightest "$fill" 1280x32+0+0)" = 0 ] || fail "fill: the top bar is not black"
[ "$(brightest "$fill" 1280x32+0+992)" = 0 ] || fail "fill: the bottom bar is not black"
[ "$(brightest "$fill" 1x960+0+32)" != 0 ] || fail "fill: the first column is empty"
[ "$(brightest "$fill" 1x960+1279+32)" != 0 ] || fail "fill: the last column is empty"
convert "$fill" -crop 1280x960+0+32 +repage "$work/fill_middle.png"
convert "$one" -filter Triangle -resize 1280x960! "$work/fill_expected.png"
mae=$(compare -metric MAE "$work/fill_middle.png" "$work/fill_expected.png" null: 2>&1 |
  sed 's/.*(\(.*\)).*/\1/' || true)
awk -v e="$mae" 'BEGIN { exit !(e + 0 < 0.01) }' || fail "fill: mean error $mae against the 1:1 frame"
# Not a copy of the sharp result's kind: smoothing leaves colours no pixel of the 1:1 has.
n=$(convert "$work/fill_middle.png" -format '%k' info:)
m=$(convert "$one" -format '%k' info:)
[ "$n" -gt "$m" ] || fail "fill: $n colours, no more than the $m of the 1:1 frame (not smoothed?)"

# As designed: the same as the recorder has always drawn, trace and pixels.
plain=$("$render" --frames 50 --digest --screen 1920x1200 | tail -n 2)
designed=$("$render" --frames 50 --digest --screen 1920x1200 --zoom as-designed | tail -n 2)
[ "$plain" = "$designed" ] || fail "as-designed differs from no zoom"

echo "zoom checks passed"
