#!/usr/bin/env bash
# vorn.scr's zoom choices and its DPI awareness, end to end under Wine. Runs in an X server
# and a Wine prefix of its own: a 1920 x 1200 screen (the size where Sharp doubles the
# playfield), and a prefix whose LogPixels the test changes.
#
#   zoom_dpi_e2e.sh VORN_SCR PROBE OUT_DIR BACKGROUND_BMP DIALOG_LAYOUT_TEST
#
# Cases: the dialog's "Zoom" list stored by OK; Sharp full screen at exactly 2x; Fill at the
# full height, smoothed; then at 144 DPI: the dialog's controls and fonts larger, and the
# full screen still pixel-exact (the playfield 1:1 in the middle of the real screen). The
# dialog's background choices in their row (DIALOG_LAYOUT_TEST) opened at 96, 144 and 120 DPI
# and moved through the others each time.
set -euo pipefail

scr=$(readlink -f "$1") probe=$(readlink -f "$2") out=$3 background_bmp=$(readlink -f "$4")
layout_test=$(readlink -f "$5")
mkdir -p "$out"
out=$(readlink -f "$out")

if [ -z "${ZOOM_DPI_INSIDE:-}" ]; then
  WINEPREFIX=$(mktemp -d /tmp/vorn-wine-zoomdpi.XXXXXX)
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" ZOOM_DPI_INSIDE=1
  status=0
  xvfb-run -a -s "-screen 0 1920x1200x24 -nolisten tcp" bash "$0" "$@" || status=$?
  WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null || true
  rm -rf "$WINEPREFIX"
  exit $status
fi

work=$(mktemp -d "$out/zoomdpi.XXXXXX")
SECTION='HKCU\Screen Vorn\Screen Saver'
FULL_SCREEN_TITLE='Full Screen - Screen Saver Window '
DIALOG_TITLE='Screen Saver (Vorn)'
ID_BLACK=108  # the first background choice

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

wineserver -p 60
wineboot -i >/dev/null 2>&1 || true
# Wine draws the title bars itself, with the fonts of fonts-wine (Marlett for the close box,
# Tahoma for the text); Debian 12's Wine looks for them only in the prefix's own Fonts folder,
# and without them the close box in the screenshots is a letter "r".
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
# No window manager here: Wine manages its windows itself.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1

reg_set() { wine reg add "$SECTION" /v "$1" /t REG_SZ /d "$2" /f >/dev/null 2>&1; }
reg_get() {
  wine reg query "$SECTION" /v "$1" 2>/dev/null | tr -d '\r' | awk -v n="$1" '$1 == n { print $2 "|" $3 }'
}
set_dpi() {  # the system's DPI, as a user's display scaling sets it; a new session sees it
  wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wine reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' \
    /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  wineserver -k 2>/dev/null || true
  wineserver -w 2>/dev/null || true
  wineserver -p 60
}

saver_pid=""
start_saver() {
  wine "$scr" "$@" </dev/null >"$work/saver.log" 2>&1 &
  saver_pid=$!
}
wait_window() {  # title, seconds
  local deadline=$((SECONDS + $2)) pattern window
  pattern="^$(printf '%s' "$1" | sed 's/[()]/\\&/g')\$"
  until window=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1) && [ -n "$window" ]; do
    kill -0 "$saver_pid" 2>/dev/null || fail "vorn.scr ended before its window \"$1\" appeared"
    [ $SECONDS -lt $deadline ] || fail "no window \"$1\" within $2 s"
    sleep 0.2
  done
  sleep 1  # the first paint
}
wait_end() {
  local deadline=$((SECONDS + 30))
  while kill -0 "$saver_pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "vorn.scr did not end"
    sleep 0.1
  done
}
cleanup() { [ -n "$saver_pid" ] && kill -9 "$saver_pid" 2>/dev/null || true; }
trap cleanup EXIT

screenshot() { xwd -root -silent | convert xwd:- "$1"; }
brightest() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }
# Whether the WxH+X+Y region of a picture is made of 2 x 2 blocks of one colour each.
blocks_2x2() {
  local w=${2%%x*} rest=${2#*x}
  local h=${rest%%+*}
  convert "$1" -crop "$2" +repage "$work/middle.png"
  convert "$work/middle.png" -sample "$((w / 2))x$((h / 2))" -sample "${w}x${h}" "$work/blocks.png"
  [ "$(compare -metric AE "$work/blocks.png" "$work/middle.png" null: 2>&1)" = 0 ]
}
# The share, in percent, of the background picture's lit pixels that picture $1 shows
# unchanged at the same places (the playfield gives nearly 100, anything scaled far less).
background_shown() {
  local differ="$work/differ.png" lit="$work/lit.png"
  convert "$1" "$2" -compose difference -composite -separate -evaluate-sequence max \
    -threshold 0 "$differ"
  convert "$2" -separate -evaluate-sequence max -threshold 0 "$lit"
  convert "$differ" "$lit" -compose multiply -composite "$lit" -format '%[fx:mean]\n' info: |
    { read -r d; read -r l; awk -v d="$d" -v l="$l" 'BEGIN { print (l > 0) ? int(100 * (1 - d / l)) : 0 }'; }
}
# A full-screen run until its picture shows (the middle lit), then a screenshot in $1.
full_screen_shot() {
  start_saver /s
  wait_window "$FULL_SCREEN_TITLE" 120
  local deadline=$((SECONDS + 60)) lit=0
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$1"
    lit=$(convert "$1" -gravity center -crop 200x200+0+0 -format '%[fx:maxima]' info:)
    [ "$lit" != 0 ] && break
    sleep 0.5
  done
  sleep 1
  screenshot "$1"
  xdotool key space
  wait_end
}
dialog_box() {  # x y width height of the dialog, or of control $1
  if [ $# -eq 0 ]; then wine "$probe" where-dialog | tr -d '\r'; else wine "$probe" where "$1" | tr -d '\r'; fi
}
# The dialog's row of background choices, opened at the prefix's DPI $1 and moved through
# others, checked inside the test's own process.
dialog_layout() {
  VORN_DIALOG_DPI=$1 wine "$layout_test" >"$work/layout-$1.log" 2>&1 ||
    { cat "$work/layout-$1.log"; fail "the background choices at $1 DPI"; }
  note "dialog opened at $1 DPI and moved to others: the background choices in their box, left to right"
}
dialog_screenshot() {
  local x y w h
  read -r x y w h < <(dialog_box)
  screenshot "$work/dialog-full.png"
  convert "$work/dialog-full.png" -crop "${w}x${h}+${x}+${y}" +repage "$1"
}

# --- The dialog: the "Zoom" list shows the stored value and OK stores the choice. -----------
reg_set Zoom 9  # out of range: shown as the last choice
start_saver /c
wait_window "$DIALOG_TITLE" 120
[ "$(wine "$probe" zoom-state | tr -d '\r')" = "zoom=2" ] || fail "stored 9 not shown as Fill"
read -r _ _ dialog_w96 dialog_h96 < <(dialog_box)
read -r _ _ ok_w96 ok_h96 < <(dialog_box 1)
dialog_screenshot "$out/dialog-96dpi.png"
wine "$probe" dialog-zoom 1
xdotool key Return
wait_end
[ "$(reg_get Zoom)" = "REG_SZ|1" ] || fail "OK stored Zoom as '$(reg_get Zoom)', expected 1"
note "dialog: stored 9 shown as Fill, Sharp chosen and stored; ${dialog_w96}x${dialog_h96} at 96 DPI"
dialog_layout 96

# --- Sharp: the playfield at exactly twice its size. ----------------------------------------
reg_set Type_Scrren 3
full_screen_shot "$work/sharp.png"
cp "$work/sharp.png" "$out/sharp-1920x1200.png"
blocks_2x2 "$work/sharp.png" 1600x1200+160+0 || fail "sharp: not 2 x 2 blocks"
[ "$(brightest "$work/sharp.png" 160x1200+0+0)" = 0 ] || fail "sharp: left bar not black"
[ "$(brightest "$work/sharp.png" 160x1200+1760+0)" = 0 ] || fail "sharp: right bar not black"
[ "$(brightest "$work/sharp.png" 1x1200+160+0)" != 0 ] || fail "sharp: picture does not start at x 160"
# Taken back to 1:1 it is the game: the built-in background at its places.
convert "$work/sharp.png" -crop 1600x1200+160+0 +repage -sample 800x600 "$work/sharp-half.png"
shown=$(background_shown "$work/sharp-half.png" "$background_bmp")
[ "$shown" -ge 60 ] || fail "sharp: halved, only $shown % of the background"
note "sharp: 1600 x 1200 of 2 x 2 blocks, halved it shows $shown % of the background"

# --- Fill: 1600 x 1200 (the height limits), smoothed. ---------------------------------------
reg_set Zoom 2
full_screen_shot "$work/fill.png"
[ "$(brightest "$work/fill.png" 1x1200+160+0)" != 0 ] || fail "fill: picture does not start at x 160"
[ "$(brightest "$work/fill.png" 160x1200+0+0)" = 0 ] || fail "fill: left bar not black"
! blocks_2x2 "$work/fill.png" 1600x1200+160+0 || fail "fill: 2 x 2 blocks, not smoothed"
note "fill: 1600 x 1200, smoothed"

# --- 144 DPI: the dialog larger, the full screen still pixel-exact. -------------------------
set_dpi 144
reg_set Zoom 0
start_saver /c
wait_window "$DIALOG_TITLE" 120
read -r _ _ dialog_w144 dialog_h144 < <(dialog_box)
read -r _ _ ok_w144 ok_h144 < <(dialog_box 1)
dialog_screenshot "$out/dialog-144dpi.png"
wine "$probe" dialog-page 1 || fail "the Background page did not open"
wine "$probe" visible $ID_BLACK || fail "the background choices are not shown"
sleep 1  # its paint
dialog_screenshot "$out/dialog-background-144dpi.png"
xdotool key Escape
wait_end
note "dialog at 144 DPI: ${dialog_w144}x${dialog_h144} (was ${dialog_w96}x${dialog_h96}), OK button ${ok_w144}x${ok_h144} (was ${ok_w96}x${ok_h96})"
[ $((ok_w144 * 100)) -ge $((ok_w96 * 140)) ] && [ $((ok_h144 * 100)) -ge $((ok_h96 * 140)) ] ||
  fail "the OK button did not grow by half"
[ $((dialog_w144 * 100)) -ge $((dialog_w96 * 140)) ] || fail "the dialog did not grow by half"

dialog_layout 144

full_screen_shot "$work/dpi144.png"
cp "$work/dpi144.png" "$out/fullscreen-144dpi.png"
[ "$(identify -format '%wx%h' "$work/dpi144.png")" = 1920x1200 ] || fail "screen size changed"
convert "$work/dpi144.png" -crop 800x600+560+300 +repage "$work/field144.png"
shown=$(background_shown "$work/field144.png" "$background_bmp")
[ "$shown" -ge 60 ] || fail "144 DPI: the playfield shows only $shown % of the background 1:1"
[ "$(brightest "$work/dpi144.png" 560x1200+0+0)" = 0 ] || fail "144 DPI: left of the playfield not black"
note "144 DPI full screen: $shown % of the background's lit pixels exact at 1:1"

set_dpi 120
dialog_layout 120
echo "zoom and DPI under Wine: all passed"
