#!/usr/bin/env bash
# End-to-end check of the Wayland test harness itself (wayland_lib.sh and wl_pointer_probe),
# with wl_input_fixture, a GTK 3 layer-shell client that prints the input it receives, in
# place of the saver: if these pass, a failing saver test is the saver's fault.
#
#   harness_e2e.sh WL_POINTER_PROBE WL_INPUT_FIXTURE
#
# Run as root (the compositors run as the unprivileged user vorn-wl). Needs sway, grim, wtype,
# swayidle, weston, Xvfb, xdotool, jq and ImageMagick's convert.
set -uo pipefail

PROBE=$(readlink -f "$1")
FIXTURE=$(readlink -f "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wayland_lib.sh
source "$HERE/wayland_lib.sh"

wl_setup || exit 1
wl_stage "$PROBE" "$FIXTURE" || exit 1
FIXTURE=$WL_BIN/$(basename "$FIXTURE")

size_is() { test "$(convert "$1" -format '%w %h' info:)" = "$2 $3"; }  # FILE WIDTH HEIGHT
# flat FILE LOW HIGH [GEOMETRY]: whether a picture (or the part GEOMETRY of it) is one flat
# grey level between LOW and HIGH (0 to 1).
flat() {
  convert "$1" ${4:+-crop "$4" +repage} -colorspace gray \
    -format '%[fx:mean] %[fx:standard_deviation]' info: |
    awk -v lo="$2" -v hi="$3" '{ exit !($1 >= lo && $1 <= hi && $2 < 0.01) }'
}
# flat_grey FILE [GEOMETRY]: the mid grey the fixture paints its windows with.
flat_grey() { flat "$1" 0.45 0.55 "${2:-}"; }
# transparent FILE GEOMETRY: grim leaves places no output covers transparent (white in a
# viewer).
transparent() {
  convert "$1" -crop "$2" +repage -alpha extract -format '%[fx:maxima]' info: |
    awk '{ exit !($1 == 0) }'
}

# The fixture's report lines of one kind (a regular expression), without the protocol trace.
report() { grep -E "^($2)( |$)" "$1"; }
count() { report "$1" "$2" | wc -l; }
last() { report "$1" "$2" | tail -n1; }
# moved_by LOG DX DY: the last motion lies DX, DY from where the pointer last entered.
moved_by() {
  local _ x y
  read -r _ x y < <(last "$1" enter)
  test "$(last "$1" motion)" = "motion $((x + $2)) $((y + $3))"
}
traced() { grep -qE "$2" "$1"; }  # LOG PATTERN: the protocol trace holds an event
status_is() {  # STATUS COMMAND...: the command fails (or succeeds) with that status
  local want=$1
  shift
  "$@" 2>/dev/null
  test $? -eq "$want"
}
file_appears() {  # FILE SECONDS
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    [ -e "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

wl_section "Sway: two outputs, a layer-shell client on each"
wl_start_sway 1024x768+0+0 1280x1024+1024+0 || exit 1
wl_check "the outputs are HEADLESS-1 and HEADLESS-2" \
  test "$(wl_outputs | tr '\n' ' ')" = "HEADLESS-1 HEADLESS-2 "
wl_check "HEADLESS-2 lies right of HEADLESS-1" test "$(wl_output_rect HEADLESS-2)" = "1024 0 1280 1024"
wl_check "the layout is 2304 x 1024" test "$(wl_layout_size)" = "2304 1024"
wl_check "SWAYSOCK is Sway's socket in the private runtime folder" \
  test -S "$SWAYSOCK" -a "$(dirname "$SWAYSOCK")" = "$WL_RUN"
wl_check "the runtime folder is the user's, mode 700" \
  test "$(stat -c '%U %a' "$WL_RUN")" = "$WL_USER 700"
wl_check "a spawned program leads a process group of its own" \
  test "$(ps -o pgid= -p "$WL_SWAY_PID" | tr -d ' ')" = "$WL_SWAY_PID"

wl_check "an output with no client is Sway's flat dark grey" \
  test "$WL_SWAY_EMPTY" = "63,63,63"
wl_check "  which wl_wait_drawn does not take for a client's" status_is 1 wl_wait_drawn HEADLESS-2 1

wl_spawn WAYLAND_DEBUG=1 "$FIXTURE"
fixture=$WL_PID log=$WL_LOG
wl_check "the fixture maps a layer-shell surface on both outputs" \
  wl_wait_log "$log" '^ready layer-shell 2$' 10
wl_check "  which grim sees drawn" wl_wait_drawn HEADLESS-2 5
wl_check "the client runs as $WL_USER without root's DISPLAY" \
  test "$(ps -o user= -p "$fixture")" = "$WL_USER" -a -z "$(tr '\0' '\n' \
  <"/proc/$fixture/environ" | grep '^DISPLAY=')"

wl_shot "$WL_WORK/layout.png"
wl_check "grim: the whole layout is 2304 x 1024" size_is "$WL_WORK/layout.png" 2304 1024
wl_check "  both outputs grey" eval 'flat_grey "$WL_WORK/layout.png" 1024x768+0+0 &&
  flat_grey "$WL_WORK/layout.png" 1280x1024+1024+0'
wl_check "  nothing below the smaller one" transparent "$WL_WORK/layout.png" 1024x256+0+768
wl_shot "$WL_WORK/second.png" HEADLESS-2
wl_check "grim: HEADLESS-2 alone is 1280 x 1024" size_is "$WL_WORK/second.png" 1280 1024
wl_check "  grey" flat_grey "$WL_WORK/second.png"
wl_check "  the picture is root's" test "$(stat -c %U "$WL_WORK/second.png")" = root

wl_section "Sway: keys and the virtual pointer reach the layer-shell surface"
wl_check "wtype reports success" wl_key Escape
wl_check "the surface got Escape through its exclusive keyboard" wl_wait_log "$log" '^key Escape$' 3
wl_check "the protocol trace shows wl_keyboard.key" traced "$log" 'wl_keyboard@[0-9]+\.key\('

# The headless cursor starts at 100, 100 on HEADLESS-1.
wl_check "the probe moves in 4 steps and clicks" wl_pointer move 40 20 4 click
wl_check "the pointer entered the surface" wl_wait_log "$log" '^enter ' 3
wl_check "four motion events arrived" test "$(count "$log" motion)" -eq 4
wl_check "  ending 40, 20 from the entry point" moved_by "$log" 40 20
wl_check "the left button was pressed and released" \
  test "$(report "$log" button | tr '\n' ' ')" = "button 272 press button 272 release "
for event in enter motion button; do
  wl_check "the trace shows wl_pointer.$event" traced "$log" "wl_pointer@[0-9]+\.$event\("
done

# moveto is absolute in the layout: 1100, 50 lies on HEADLESS-2, at 76, 50 of its surface.
wl_pointer moveto 1100 50 click right >/dev/null
wl_check "a right click after moveto" wl_wait_log "$log" '^button 273 release$' 3
wl_check "  on the second output's surface, at 76, 50" \
  grep -qxE '(enter|motion) 76 50' <(last "$log" 'enter|motion')

before=$(count "$log" 'motion|button|enter')
wl_check "a bad command line exits 2" status_is 2 wl_pointer move 5
wl_check "  as does a bad button" status_is 2 wl_pointer click wobble
sleep 0.5
wl_check "  and sends nothing" test "$(count "$log" 'motion|button|enter')" -eq "$before"
wl_check "-v reports each command once sent" \
  test "$(wl_pointer -v move 1 0 wait 10 click | tr '\n' ' ')" = "done move done wait done click "

wl_section "Sway: output scale, idle daemon, losing the compositor"
wl_output_scale HEADLESS-1 2
wl_check "with scale 2 HEADLESS-1 is 512 x 384 logical pixels" \
  test "$(wl_output_rect HEADLESS-1)" = "0 0 512 384"
wl_shot "$WL_WORK/scaled.png" HEADLESS-1
wl_check "grim still captures its 1024 x 768 device pixels" size_is "$WL_WORK/scaled.png" 1024 768

wl_start_swayidle 2 "touch $WL_HOME/idle-ran; exec sleep 60"
idle=$WL_PID
wl_check "swayidle runs its command after two idle seconds" file_appears "$WL_HOME/idle-ran" 10
wl_check "  in its process group" test -n "$(wl_group_pids "$idle" sleep)"
wl_stop "$idle"
wl_check "  which ends with swayidle" test -z "$(wl_group_pids "$idle")"

wl_stop_sway
wl_check "the client ends when Sway goes away" wl_wait_exit "$fixture" 5

wl_section "Weston, headless: a full-screen window, no keyboard"
wl_start_weston 800x600 || exit 1
wl_spawn "$FIXTURE"
fixture=$WL_PID log=$WL_LOG
wl_check "without the layer shell the fixture goes full screen" \
  wl_wait_log "$log" '^ready fullscreen 1$' 10
sleep 0.5  # the desktop shell's full-screen animation
wl_weston_shot "$WL_WORK/weston.png"
wl_check "weston-screenshooter: 800 x 600" size_is "$WL_WORK/weston.png" 800 600
wl_check "  all the fixture's grey" flat_grey "$WL_WORK/weston.png"
wl_check "wl_key says headless Weston has no keyboard" status_is 1 wl_key Escape
wl_check "the probe says Weston has no virtual pointer" status_is 1 wl_pointer move 1 1
wl_stop "$fixture"
wl_stop_weston

wl_section "Weston on Xvfb: keys and the pointer reach the full-screen window"
wl_start_weston --x11 1024x768 || exit 1
wl_spawn "$FIXTURE"
fixture=$WL_PID log=$WL_LOG
wl_check "the fixture goes full screen" wl_wait_log "$log" '^ready fullscreen 1$' 10
wl_key Escape
wl_check "a key typed into Xvfb reaches it" wl_wait_log "$log" '^key Escape$' 3
# Weston may fold the first movement into the pointer's entering the window; the second
# one, after a pause, arrives as a motion of its own.
wl_weston_xdotool mousemove_relative 30 0 sleep 0.3 mousemove_relative 30 0 sleep 0.3 click 1
wl_check "a click reaches it" wl_wait_log "$log" '^button 272 release$' 3
wl_check "  and the motion before it" test "$(count "$log" motion)" -ge 1
wl_stop_weston
wl_check "the client ends when Weston goes away" wl_wait_exit "$fixture" 5

wl_section "Cleanup: nothing left behind, also after a failure or a signal"
# A test that fails half way (exit 3) and one killed by SIGTERM, each with a compositor and
# a client running: their programs and folders must be gone afterwards.
for ending in "exit 3" "kill -TERM \$\$; sleep 10 & wait"; do
  state=$WL_WORK/state.$RANDOM
  WL_USER=$WL_USER bash -c '
    source "$1"
    wl_setup && wl_stage "$3" && wl_start_sway 640x480+0+0 || exit 9
    wl_spawn "$WL_BIN/$(basename "$3")"
    wl_wait_log "$WL_LOG" "^ready" 10 || exit 9
    echo "$WL_WORK $WL_SWAY_PID $WL_PID" >"$2"
    eval "$4"' _ "$HERE/wayland_lib.sh" "$state" "$FIXTURE" "$ending" >/dev/null 2>&1
  read -r work sway client <"$state"
  wl_check "after '${ending%%;*}': no process of its groups" \
    test -z "$(wl_group_pids "$sway")$(wl_group_pids "$client")"
  wl_check "  no folder" test -n "$work" -a ! -e "$work"
done

exit $((WL_FAILURES > 0))
