#!/usr/bin/env bash
# The full-screen saver on Wayland, end to end, as a user on a Wayland session runs it: `vorn /s`
# hands over to vorn-wayland. Headless Sway with two outputs (1024 x 768 and 1280 x 1024) for
# the layer shell, headless Weston for the full-screen windows without it; screenshots with
# grim (Sway) and weston-screenshooter (Weston), keys with wtype, the pointer with the virtual
# pointer probe, idle with swayidle. Run as root: the compositors and clients run as an
# unprivileged user (tests/platform/wayland/wayland_lib.sh). Screenshots go to $VORN_SHOTS
# (default build/wayland-shots) for a look.
#
#   wayland_e2e.sh VORN VORN_WAYLAND ASSETS [WL_POINTER_PROBE]
#
# Needs: sway, grim, wtype, swayidle, weston, jq, ImageMagick (convert, compare), Xvfb and
# xdotool (Weston's X11 backend for keys).
set -u
VORN=$(realpath "$1")
VORN_WAYLAND=$(realpath "$2")
ASSETS=$(realpath "$3")
PROBE=${4:+$(realpath "$4")}
BACKGROUND_BMP=$ASSETS/background.bmp
SHOTS=${VORN_SHOTS:-$PWD/build/wayland-shots}
# shellcheck source=tests/platform/wayland/wayland_lib.sh
source "$(dirname "$0")/wayland_lib.sh"

mkdir -p "$SHOTS"
wl_setup || exit 1
wl_stage "$VORN" "$VORN_WAYLAND" ${PROBE:+"$PROBE"} || exit 1
SETTINGS=$(dirname "$VORN")/vorn-settings
[ -x "$SETTINGS" ] && wl_stage "$SETTINGS"

# The share of the playfield at X, Y of the picture that shows the built-in background pixel
# for pixel (wl_playfield).
match() { wl_playfield "$1" "$2" "$3" "$BACKGROUND_BMP"; }
below() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v < t) }'; }
all_black() { [ "$(convert "$1" -alpha off -format '%[fx:maxima]' info:)" = 0 ]; }
size_is() { [ "$(identify -format '%wx%h' "$1")" = "$2" ]; }

# Starts `vorn /s ARGS` and waits until the playfield shows on OUTPUT at X, Y; the picture is
# left in $SHOTS/NAME.png.
start_saver() {  # OUTPUT X Y NAME ARGS...
  local output=$1 x=$2 y=$3 name=$4 i
  shift 4
  wl_spawn "$WL_BIN/vorn" /s --background default "$@"
  SAVER=$WL_PID
  SAVER_LOG=$WL_LOG
  for ((i = 0; i < 50; i++)); do
    sleep 0.2
    wl_shot "$SHOTS/$name.png" "$output" 2>/dev/null || continue
    wl_at_least "$(match "$SHOTS/$name.png" "$x" "$y")" 0.8 && return 0
  done
  return 1
}
ends_with_zero() {  # DESCRIPTION SECONDS
  if wl_wait_exit "$SAVER" "$2" && [ "$WL_STATUS" = 0 ]; then
    wl_pass "$1"
  else
    wl_fail "$1 (status ${WL_STATUS:-still running}; log: $(tr '\n' ' ' <"$SAVER_LOG"))"
    wl_stop "$SAVER"
  fi
}

# ---------------------------------------------------------------------------------------
wl_section "Without a compositor"
(
  unset WAYLAND_DISPLAY DISPLAY
  out=$("$VORN" --backend wayland /s 2>&1)
  rc=$?
  wl_check "--backend wayland without a compositor: exit 1 ($out)" test "$rc" = 1
  wl_check "  ... with one line" test "$(wc -l <<<"$out")" = 1
  out=$(WAYLAND_DISPLAY=nothing-here "$VORN" /s 2>&1)
  rc=$?
  wl_check "an unreachable compositor: exit 1 ($out)" test "$rc" = 1
  wl_check "  ... with one line" test "$(wc -l <<<"$out")" = 1
  out=$("$VORN" --backend x11 /s 2>&1)
  rc=$?
  wl_check "--backend x11 without an X display: exit 1 ($out)" test "$rc" = 1
  exit "$WL_FAILURES"
)
WL_FAILURES=$((WL_FAILURES + $?))

wl_start_sway 1024x768+0+0 1280x1024+1024+0 || exit 1

# ---------------------------------------------------------------------------------------
wl_section "Two outputs: the game on the first, the other black"
if start_saver HEADLESS-1 112 84 sway-first; then wl_pass "the playfield shows on HEADLESS-1"
else wl_fail "the playfield shows on HEADLESS-1"; fi
v=$(match "$SHOTS/sway-first.png" 112 84)
wl_check "centred at (112, 84): $v of the background shows there" wl_at_least "$v" 0.8
v1=$(match "$SHOTS/sway-first.png" 113 84)
v2=$(match "$SHOTS/sway-first.png" 112 85)
wl_check "  ... and not one pixel off ($v1)" below "$(awk -v a="$v1" 'BEGIN { print a + 0.1 }')" "$v"
wl_check "  ... nor one line off ($v2)" below "$(awk -v a="$v2" 'BEGIN { print a + 0.1 }')" "$v"
wl_check "  ... with black all around it" wl_black_but_playfield "$SHOTS/sway-first.png" 112 84
wl_shot "$SHOTS/sway-second.png" HEADLESS-2
wl_check "HEADLESS-2 is covered, black" all_black "$SHOTS/sway-second.png"
wl_shot "$SHOTS/sway-layout.png"
wl_shot "$SHOTS/sway-first-later.png" HEADLESS-1
wl_check "frames keep coming" \
  test "$(md5sum <"$SHOTS/sway-first.png")" != "$(md5sum <"$SHOTS/sway-first-later.png")"
wl_check "it runs as vorn-wayland, in vorn's process" \
  grep -q vorn-wayland "/proc/$SAVER/cmdline"
wl_key Escape
ends_with_zero "a key (Escape) ends it with 0" 5

# ---------------------------------------------------------------------------------------
wl_section "The \"Desktop\" background: the game's output as it was (wlr-screencopy)"
# A desktop that cannot be mistaken for anything else: HEADLESS-1's wallpaper is a picture of
# four colours, blue and orange above, purple and grey below (swaybg), and HEADLESS-2's is
# green, so a picture taken from the wrong output, mirrored or upside down shows. The
# playfield then shows the game's output scaled to 800 x 600, each quadrant in its colour.
desktop_bg=$WL_RUN/desktop.png
convert \( -size 512x384 xc:'#3366aa' xc:'#ee8811' +append \) \
  \( -size 512x384 xc:'#882299' xc:'#bbbbbb' +append \) -append "$desktop_bg"
chown "$WL_USER:" "$desktop_bg"
wl_swaymsg output HEADLESS-1 bg "$desktop_bg" stretch >/dev/null
wl_swaymsg output HEADLESS-2 bg '#22aa44' solid_color >/dev/null
# The colour at a point of a picture, as #rrggbb.
colour_at() { convert "$1" -alpha off -format "%[hex:p{$2,$3}]" info: 2>/dev/null; }
near() {  # HEX EXPECTED: each channel within 12
  local i d
  [[ $1 =~ ^[0-9A-Fa-f]{6}$ ]] || return 1
  for i in 0 2 4; do
    d=$((16#${1:i:2} - 16#${2:i:2}))
    ((d <= 12 && d >= -12)) || return 1
  done
}
shown=""
for ((i = 0; i < 50; i++)); do
  sleep 0.2
  wl_shot "$SHOTS/sway-wallpaper.png" HEADLESS-1 2>/dev/null || continue
  near "$(colour_at "$SHOTS/sway-wallpaper.png" 100 100)" 3366aa && { shown=1; break; }
done
wl_check "the wallpaper shows on HEADLESS-1 before the saver starts" test -n "$shown"
wl_spawn "$WL_BIN/vorn" /s --background desktop
SAVER=$WL_PID
SAVER_LOG=$WL_LOG
sleep 2
kill -STOP "$SAVER"
sleep 0.3
wl_shot "$SHOTS/sway-desktop.png" HEADLESS-1
kill -CONT "$SAVER"
# Sprites and texts come and go over the background; of six points in each quarter of the
# playfield (at X0, Y0 of the picture), most show the desktop's colour there.
count_near() {  # PICTURE EXPECTED X0 Y0
  local n=0 x y
  for x in $(($3 + 60)) $(($3 + 200)) $(($3 + 340)); do
    for y in $(($4 + 40)) $(($4 + 180)); do
      near "$(colour_at "$1" "$x" "$y")" "$2" && n=$((n + 1))
    done
  done
  echo "$n"
}
for quarter in "top left:3366aa:112:84" "top right:ee8811:512:84" \
  "bottom left:882299:112:384" "bottom right:bbbbbb:512:384"; do
  IFS=: read -r where colour x0 y0 <<<"$quarter"
  n=$(count_near "$SHOTS/sway-desktop.png" "$colour" "$x0" "$y0")
  wl_check "the playfield's $where shows the desktop's #$colour there ($n of 6 points)" \
    test "$n" -ge 4
done
wl_check "  ... not the built-in picture ($(match "$SHOTS/sway-desktop.png" 112 84))" \
  below "$(match "$SHOTS/sway-desktop.png" 112 84)" 0.2
wl_check "  ... with black all around it" wl_black_but_playfield "$SHOTS/sway-desktop.png" 112 84
wl_key Escape
ends_with_zero "a key ends it with 0" 5
# Back to the colour of an output without clients, which the later checks tell from black.
IFS=, read -r r g b <<<"$WL_SWAY_EMPTY"
empty=$(printf '#%02x%02x%02x' "$r" "$g" "$b")
wl_swaymsg output HEADLESS-1 bg "$empty" solid_color >/dev/null
wl_swaymsg output HEADLESS-2 bg "$empty" solid_color >/dev/null

# ---------------------------------------------------------------------------------------
if [ -x "$SETTINGS" ]; then
  wl_section "The settings window on Wayland"
  # No X display at all: vorn /c still opens the settings window, on the compositor.
  wl_spawn "$WL_BIN/vorn" /c
  shown=""
  for ((i = 0; i < 50; i++)); do
    sleep 0.2
    wl_swaymsg -t get_tree | jq -e '.. | objects | select(.name? == "Screen Saver (Vorn)")' \
      >/dev/null 2>&1 && { shown=1; break; }
  done
  wl_check "vorn /c opens vorn-settings as a Wayland window" test -n "$shown"
  sleep 0.5
  wl_shot "$SHOTS/sway-settings.png" HEADLESS-1
  wl_stop "$WL_PID"
fi

# ---------------------------------------------------------------------------------------
wl_section "--output moves the game"
if start_saver HEADLESS-2 240 212 sway-output2 --output HEADLESS-2; then
  wl_pass "--output HEADLESS-2: the playfield at (240, 212) of HEADLESS-2"
else wl_fail "--output HEADLESS-2: the playfield at (240, 212) of HEADLESS-2"; fi
wl_check "  ... with black all around it" wl_black_but_playfield "$SHOTS/sway-output2.png" 240 212
wl_shot "$SHOTS/sway-output2-first.png" HEADLESS-1
wl_check "  ... and HEADLESS-1 black" all_black "$SHOTS/sway-output2-first.png"
kill -TERM "$SAVER"
ends_with_zero "SIGTERM ends it with 0 within a second" 1

if start_saver HEADLESS-1 112 84 sway-unknown --output DP-9; then
  wl_pass "an unknown --output: the game on the first output"
else wl_fail "an unknown --output: the game on the first output"; fi
wl_check "  ... said in one line" test "$(grep -c 'no output named "DP-9"' "$SAVER_LOG")" = 1
kill -INT "$SAVER"
ends_with_zero "SIGINT ends it with 0" 1

# Outputs are known by their names, not their sizes: at scale 1.5 GTK reports the output at a
# size of its own, which matches no mode. And at a fractional scale the game still draws in
# the output's device pixels, 1:1: on a 1920 x 1080 output at scale 1.5 (1280 x 720 in
# surface pixels) the playfield lies at (560, 240), pixel for pixel.
wl_swaymsg output HEADLESS-2 mode 1920x1080 >/dev/null
wl_output_scale HEADLESS-2 1.5
if start_saver HEADLESS-2 560 240 sway-output-scaled --output HEADLESS-2; then
  wl_pass "--output HEADLESS-2 at scale 1.5: the playfield 1:1 at (560, 240) of HEADLESS-2"
else wl_fail "--output HEADLESS-2 at scale 1.5: the playfield 1:1 at (560, 240) of HEADLESS-2"; fi
v=$(match "$SHOTS/sway-output-scaled.png" 560 240)
v1=$(match "$SHOTS/sway-output-scaled.png" 561 240)
v2=$(match "$SHOTS/sway-output-scaled.png" 560 241)
wl_check "  ... device pixels match the 1:1 background ($v)" wl_at_least "$v" 0.8
wl_check "  ... and not one device pixel off ($v1, $v2)" \
  below "$(awk -v a="$v1" -v b="$v2" 'BEGIN { print (a > b ? a : b) + 0.1 }')" "$v"
wl_check "  ... black all around" wl_black_but_playfield "$SHOTS/sway-output-scaled.png" 560 240
wl_shot "$SHOTS/sway-output-scaled-first.png" HEADLESS-1
wl_check "  ... HEADLESS-1 black" all_black "$SHOTS/sway-output-scaled-first.png"
wl_check "  ... and no notice ($(tr '\n' ' ' <"$SAVER_LOG"))" \
  test "$(grep -c 'no output named' "$SAVER_LOG")" = 0
kill -TERM "$SAVER"
ends_with_zero "SIGTERM ends it with 0" 2
wl_output_scale HEADLESS-2 1
wl_swaymsg output HEADLESS-2 mode 1280x1024 >/dev/null

# A stop signal the moment vorn has handed over (vorn-wayland still loading its libraries or
# GTK reaching the compositor) ends it as one that comes later does: vorn holds the signals
# back across the hand-over.
wl_spawn "$WL_BIN/vorn" /s
SAVER=$WL_PID
SAVER_LOG=$WL_LOG
for ((i = 0; i < 5000; i++)); do
  case $(readlink "/proc/$SAVER/exe" 2>/dev/null) in */vorn-wayland) break ;; esac
done
kill -TERM "$SAVER"
ends_with_zero "SIGTERM the moment it starts ends it with 0" 5

# ---------------------------------------------------------------------------------------
wl_section "An output added while running"
# (Sway 1.7's headless outputs cannot be disabled or unplugged, so the game's output going
# away cannot be played here.)
if start_saver HEADLESS-1 112 84 sway-hotplug-before; then
  wl_swaymsg create_output >/dev/null
  added=$(wl_outputs | grep -vx 'HEADLESS-[12]' | head -n1)
  covered=""
  for ((i = 0; i < 25; i++)); do
    sleep 0.2
    wl_shot "$SHOTS/sway-added.png" "$added" 2>/dev/null || continue
    # Sway's own background of an empty output is grey; the saver's surface is black.
    all_black "$SHOTS/sway-added.png" && { covered=1; break; }
  done
  wl_check "the new output ($added) is covered black" test -n "$covered"
  wl_shot "$SHOTS/sway-hotplug-game.png" HEADLESS-1
  v=$(match "$SHOTS/sway-hotplug-game.png" 112 84)
  wl_check "  ... and the game plays on where it was ($v)" wl_at_least "$v" 0.8
  wl_check "  ... and the saver still runs" wl_running "$SAVER"
  kill -TERM "$SAVER"
  ends_with_zero "SIGTERM ends it" 2
  wl_swaymsg output "$added" disable >/dev/null 2>&1
else
  wl_fail "the saver starts for the added output"
fi

# ---------------------------------------------------------------------------------------
wl_section "HiDPI: scale 2 on the game's output"
wl_output_scale HEADLESS-1 2
if start_saver HEADLESS-1 112 84 sway-scale2; then
  wl_pass "at scale 2 the game draws for the output's 1024 x 768 device pixels"
else wl_fail "at scale 2 the game draws for the output's 1024 x 768 device pixels"; fi
wl_check "  ... the capture is 1024 x 768 device pixels" size_is "$SHOTS/sway-scale2.png" 1024x768
# Stopped, the picture holds still: every device pixel the sprites leave free is the
# background's, exactly; a picture drawn in logical pixels and scaled by the compositor
# matches almost nowhere.
kill -STOP "$SAVER"
sleep 0.3
wl_shot "$SHOTS/sway-scale2-still.png" HEADLESS-1
v=$(match "$SHOTS/sway-scale2-still.png" 112 84)
wl_check "  ... device pixels match the 1:1 background ($v)" wl_at_least "$v" 0.8
v1=$(match "$SHOTS/sway-scale2-still.png" 113 84)
wl_check "  ... and not one device pixel off ($v1)" below "$(awk -v a="$v1" 'BEGIN { print a + 0.1 }')" "$v"
wl_check "  ... black all around" wl_black_but_playfield "$SHOTS/sway-scale2-still.png" 112 84
kill -CONT "$SAVER"
kill -TERM "$SAVER"
ends_with_zero "SIGTERM ends it" 2

wl_output_scale HEADLESS-1 1

# ---------------------------------------------------------------------------------------
wl_section "Zoom"
# Sharp on a 1600 x 1200 output at scale 2: the playfield doubled, in device pixels, every
# 2 x 2 block one colour (nothing blurred), the background's pixel for pixel at half size.
wl_swaymsg output HEADLESS-2 mode 1600x1200 >/dev/null
wl_output_scale HEADLESS-2 2
wl_spawn "$WL_BIN/vorn" /s --background default --output HEADLESS-2 --zoom sharp
SAVER=$WL_PID
SAVER_LOG=$WL_LOG
for ((i = 0; i < 50; i++)); do
  sleep 0.2
  wl_shot "$SHOTS/sway-sharp.png" HEADLESS-2 2>/dev/null || continue
  convert "$SHOTS/sway-sharp.png" -alpha off -sample 50% "$SHOTS/sway-sharp-half.png"
  wl_at_least "$(match "$SHOTS/sway-sharp-half.png" 0 0)" 0.8 && break
done
kill -STOP "$SAVER"
sleep 0.3
wl_shot "$SHOTS/sway-sharp.png" HEADLESS-2
convert "$SHOTS/sway-sharp.png" -alpha off -sample 50% "$SHOTS/sway-sharp-half.png"
v=$(match "$SHOTS/sway-sharp-half.png" 0 0)
wl_check "  ... doubled from (0, 0): $v of the background at half size" wl_at_least "$v" 0.8
convert "$SHOTS/sway-sharp.png" -alpha off "$SHOTS/sway-sharp-opaque.png"
convert "$SHOTS/sway-sharp-half.png" -sample 200% "$SHOTS/sway-sharp-again.png"
ae=$(compare -metric AE "$SHOTS/sway-sharp-again.png" "$SHOTS/sway-sharp-opaque.png" null: 2>&1)
wl_check "  ... every 2 x 2 block of device pixels one colour ($ae differ)" test "$ae" = 0
kill -CONT "$SAVER"
kill -TERM "$SAVER"
ends_with_zero "SIGTERM ends it" 2
wl_output_scale HEADLESS-2 1
wl_swaymsg output HEADLESS-2 mode 1280x1024 >/dev/null

# Fill on the 1280 x 1024 output: the playfield scaled to 1280 x 960, from its left edge to
# its right, black bands of 32 rows above and below.
wl_spawn "$WL_BIN/vorn" /s --background default --output HEADLESS-2 --zoom fill
SAVER=$WL_PID
SAVER_LOG=$WL_LOG
edges() {  # the brightest pixel of the leftmost and of the rightmost column, and of the bands
  convert "$SHOTS/sway-fill.png" -alpha off \( +clone -crop 1x960+0+32 \) \
    \( -clone 0 -crop 1x960+1279+32 \) \( -clone 0 -crop 1280x32+0+0 \) \
    \( -clone 0 -crop 1280x32+0+992 \) -delete 0 -format '%[fx:maxima>0] ' info: 2>/dev/null
}
for ((i = 0; i < 50; i++)); do
  sleep 0.2
  wl_shot "$SHOTS/sway-fill.png" HEADLESS-2 2>/dev/null || continue
  [ "$(edges)" = "1 1 0 0 " ] && break
done
wl_check "Fill: the picture reaches both sides, black bands above and below ($(edges))" \
  test "$(edges)" = "1 1 0 0 "
kill -TERM "$SAVER"
ends_with_zero "SIGTERM ends it" 2

# ---------------------------------------------------------------------------------------
if [ -n "$PROBE" ]; then
  wl_section "The pointer (virtual pointer)"
  if start_saver HEADLESS-1 112 84 sway-pointer; then
    wl_pointer click >/dev/null
    ends_with_zero "a click ends it with 0" 5
  else wl_fail "the saver starts for the click"; fi
  if start_saver HEADLESS-1 112 84 sway-pointer-move; then
    # Six movements are the grace; the twelve here are more than a refill can forgive.
    wl_pointer --step 20 move 200 0 20 >/dev/null
    ends_with_zero "movement past the grace ends it with 0" 5
  else wl_fail "the saver starts for the movement"; fi
  if start_saver HEADLESS-1 112 84 sway-pointer-small; then
    wl_pointer move 4 0 2 >/dev/null
    sleep 1
    wl_check "movement within the grace does not end it" wl_running "$SAVER"
    kill -TERM "$SAVER"
    ends_with_zero "SIGTERM ends it" 2
  else wl_fail "the saver starts for the small movement"; fi
else
  wl_section "The pointer: skipped (no wl_pointer_probe given)"
fi

# ---------------------------------------------------------------------------------------
wl_section "Frame pacing"
# Every frame changes something on the game's surfaces, each changed one committed once, all
# within a moment: at speed 5 the compositor sees about 195 such bursts of commits in 10 s
# (the protocol log's time stamps, from 3 s after the start; a commit more than 10 ms after the
# one before starts a burst, while frames are 50 ms apart). The band is wide, since a busy
# machine makes frames late, never early.
wl_spawn WAYLAND_DEBUG=1 "$WL_BIN/vorn" /s
SAVER=$WL_PID
SAVER_LOG=$WL_LOG
sleep 14
kill -TERM "$SAVER"
ends_with_zero "SIGTERM ends it" 2
n=$(awk -F'[][]' '/ -> wl_surface@[0-9]+\.commit\(\)/ {
  t = $2 / 1000; if (!t0) t0 = t
  if (t - t0 >= 3 && t - t0 < 13 && (!last || t - last > 0.01)) n++
  last = t } END { print n + 0 }' "$SAVER_LOG")
wl_check "speed 5: $n frames in 10 s (about 195)" test "$n" -ge 150 -a "$n" -le 215

# ---------------------------------------------------------------------------------------
wl_section "Started on idle by swayidle"
wl_fresh_home
wl_start_swayidle 2 "$WL_BIN/vorn /s --background default"
IDLE=$WL_PID
started=""
for ((i = 0; i < 50; i++)); do
  sleep 0.2
  pgrep -u "$WL_USER" -f "^$WL_BIN/vorn-wayland " >/dev/null || continue
  wl_shot "$SHOTS/sway-idle.png" HEADLESS-1 2>/dev/null || continue
  wl_at_least "$(match "$SHOTS/sway-idle.png" 112 84)" 0.8 && { started=1; break; }
done
wl_check "swayidle with a 2 s timeout starts the saver, which shows the game" test -n "$started"
wl_stop "$IDLE"
for ((i = 0; i < 20; i++)); do pgrep -u "$WL_USER" -f "^$WL_BIN/vorn-wayland " >/dev/null || break; sleep 0.1; done
wl_check "  ... and it ends with swayidle's group" \
  test -z "$(pgrep -u "$WL_USER" -f "^$WL_BIN/vorn-wayland ")"

# ---------------------------------------------------------------------------------------
wl_section "The compositor goes away"
if start_saver HEADLESS-1 112 84 sway-lost; then
  wl_stop_sway
  if wl_wait_exit "$SAVER" 5; then
    wl_pass "the saver ends when Sway ends (status $WL_STATUS)"
    wl_check "  ... saying so in one line, in its own words: $(tr '\n' '|' <"$SAVER_LOG")" \
      test "$(grep -c . "$SAVER_LOG")" = 1 -a \
      "$(grep -c 'the connection to the compositor was lost' "$SAVER_LOG")" = 1
  else
    wl_fail "the saver ends when Sway ends"
    wl_stop "$SAVER"
  fi
else
  wl_fail "the saver starts before Sway goes"
  wl_stop_sway
fi

# ---------------------------------------------------------------------------------------
# weston_shows_playfield FILE: waits up to 15 s for Weston's screenshot (kept in
# $SHOTS/FILE) to show the built-in background's playfield at (112, 84).
weston_shows_playfield() {
  local i
  for ((i = 0; i < 50; i++)); do
    sleep 0.3
    wl_weston_shot "$SHOTS/$1" 2>/dev/null || continue
    wl_at_least "$(match "$SHOTS/$1" 112 84)" 0.8 && return 0
  done
  return 1
}
wl_section "Weston (no layer shell): a full-screen window"
wl_start_weston --x11 1024x768 || exit 1
wl_spawn "$WL_BIN/vorn" /s --background default
SAVER=$WL_PID
SAVER_LOG=$WL_LOG
wl_check "the full-screen window shows the playfield at (112, 84)" \
  weston_shows_playfield weston.png
wl_check "  ... with black all around it" wl_black_but_playfield "$SHOTS/weston.png" 112 84
wl_check "  ... and one notice line on stderr, nothing else: $(tr '\n' '|' <"$SAVER_LOG")" \
  test "$(grep -c 'no layer shell' "$SAVER_LOG")" = 1 -a "$(grep -c . "$SAVER_LOG")" = 1
wl_key Escape
ends_with_zero "a key ends it with 0" 5
# Weston hands no client another's pixels: "Desktop" keeps the built-in picture.
wl_spawn "$WL_BIN/vorn" /s --background desktop
SAVER=$WL_PID
SAVER_LOG=$WL_LOG
wl_check "\"Desktop\" without screen copy: the built-in picture, as when it cannot be read" \
  weston_shows_playfield weston-desktop.png
wl_key Escape
ends_with_zero "  ... and a key ends it with 0" 5
# Weston goes away while the saver shows: one line in the saver's words, whatever GDK says.
wl_spawn "$WL_BIN/vorn" /s --background default
SAVER=$WL_PID
SAVER_LOG=$WL_LOG
if weston_shows_playfield weston-lost.png; then
  wl_stop_weston
  if wl_wait_exit "$SAVER" 5; then
    wl_check "Weston gone: the saver ends with 1 ($WL_STATUS), saying so: $(tail -n1 "$SAVER_LOG")" \
      test "$WL_STATUS" = 1 -a "$(grep -c 'the connection to the compositor was lost' "$SAVER_LOG")" = 1
  else
    wl_fail "the saver ends when Weston ends"
    wl_stop "$SAVER"
  fi
else
  wl_fail "the saver shows before Weston goes"
fi

# ---------------------------------------------------------------------------------------
wl_section "Nobody sees it: Weston's output asleep"
# Weston puts its output to sleep after --idle-time seconds without input and then asks no
# client for frames; the saver then commits nothing (the protocol log stays still) and runs
# on. A pointer movement (one, within the saver's grace) wakes the output, and the saver
# takes up where it was. Weston's shell would lock the screen on idle, which keeps the saver
# unseen after waking: not here.
wl_stop_weston
printf '[shell]\nlocking=false\n' >"$WL_RUN/weston.ini"
chown "$WL_USER:" "$WL_RUN/weston.ini"
wl_start_weston --x11 1024x768 --idle-time=4 --config="$WL_RUN/weston.ini" || exit 1
wl_spawn WAYLAND_DEBUG=1 "$WL_BIN/vorn" /s
SAVER=$WL_PID
SAVER_LOG=$WL_LOG
commits() { grep -c ' -> wl_surface@[0-9]*\.commit()' "$SAVER_LOG"; }
wl_wait_log "$SAVER_LOG" ' -> wl_surface@[0-9]+\.commit\(\)' 10
drawn=$(commits)
still=0 before=-1
for ((i = 0; i < 30 && still < 4; i++)); do
  sleep 1
  now=$(commits)
  if [ "$now" = "$before" ]; then still=$((still + 1)); else still=0; fi
  before=$now
done
wl_check "frames while seen ($drawn commits at first, $before in all)" test "$before" -gt "$drawn"
wl_check "  ... then no commit for 4 s once the output sleeps" test "$still" -ge 4
wl_check "  ... and it still runs" wl_running "$SAVER"
# Its share of a core meanwhile, for a look (bench/unseen_cpu.sh measures it beside X11).
ran() { cat /proc/"$SAVER"/task/*/schedstat 2>/dev/null | awk '{ n += $1 } END { print n + 0 }'; }
a=$(ran)
sleep 2
echo "  (asleep: $(awk -v n=$(($(ran) - a)) 'BEGIN { printf "%.4f", n / 2e9 * 100 }') % of a core)"
asleep=$(commits)
wl_weston_xdotool mousemove 300 300
sleep 2
wl_check "  ... woken by a pointer movement, it draws again ($asleep, then $(commits) commits)" \
  test "$(commits)" -gt $((asleep + 20))
wl_check "  ... and still runs" wl_running "$SAVER"
kill -TERM "$SAVER"
ends_with_zero "SIGTERM ends it with 0" 2

echo
if [ "$WL_FAILURES" -eq 0 ]; then echo "Wayland end to end: all passed."; else echo "Wayland end to end: $WL_FAILURES failed."; fi
exit "$WL_FAILURES"
