#!/usr/bin/env bash
# End-to-end: the mouse, the wheel, touchpad scrolling and touch end the Wayland saver as
# they end the X11 one. Headless Sway's seat has no pointer, so wl_pointer_probe brings a
# virtual one; touch comes from the same probe through KWin's fake input.
#
#   pointer_e2e.sh VORN VORN_WAYLAND WL_POINTER_PROBE
#
# Run as root (the compositors run as the unprivileged user vorn-wl). Needs sway, grim,
# wtype, jq, ImageMagick's convert, and kwin_wayland with dbus-run-session for touch.
#
# The pointer appearing (wl_pointer.enter with no movement) and going (leave) are no input;
# six movements pass and the seventh ends the saver, a button press ends it at once, on any
# output. The grace is refilled every 2 s at fixed ticks: a trial in which a tick fell
# among the seven movements is tried again, later after the start.
set -uo pipefail

VORN=$(readlink -f "$1")
VORN_WAYLAND=$(readlink -f "$2")
PROBE=$(readlink -f "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=wayland_lib.sh
source "$HERE/wayland_lib.sh"

END_BOUND=3  # seconds within which the saver must have ended

wl_setup || exit 1
wl_stage "$VORN" "$VORN_WAYLAND" "$PROBE" || exit 1
wl_start_sway 1024x768+0+0 1280x1024+1024+0 || exit 1

# start_saver [ARGS...]: vorn /s, waiting until the game shows on GAME_OUTPUT.
start_saver() {
  wl_spawn "$WL_BIN/vorn" /s "$@"
  SAVER=$WL_PID SAVER_LOG=$WL_LOG
  wl_wait_drawn "${GAME_OUTPUT:-HEADLESS-1}" 10 && return 0
  echo "  the saver did not show the game; its output:"
  sed 's/^/    /' "$SAVER_LOG"
  return 1
}
ended_with_zero() { wl_wait_exit "$SAVER" "$END_BOUND" && test "$WL_STATUS" = 0; }
# Ends a saver that a check left running, so that the next one starts alone.
end_saver() {
  wl_running "$SAVER" || return 0
  wl_key Escape >/dev/null
  wl_wait_exit "$SAVER" "$END_BOUND" || wl_stop "$SAVER"
}

wl_section "The pointer appearing and going is no input"
start_saver || exit 1
wl_pointer wait 300 >/dev/null
sleep 1
wl_check "a virtual pointer created over the saver and removed leaves it running" \
  wl_running "$SAVER"
end_saver

wl_section "Mouse movement: six pass, the seventh ends it"
seventh_ended=no six_passed=yes
for trial in 1 2 3 4 5; do
  start_saver || break
  # The refill ticks count from the saver's start, and the time from the start to the
  # movements hardly changes from one trial to the next: each trial waits half a second
  # longer, so that the trials see the movements at different places between two ticks.
  sleep "$(((trial - 1) / 2)).$(((trial - 1) % 2 * 5))"
  # Six movements 50 ms apart, then the seventh 300 ms later; -v reports each command sent.
  wl_spawn "$WL_BIN/wl_pointer_probe" -v --step 50 move 60 0 6 wait 300 move 10 0
  probe=$WL_PID probe_log=$WL_LOG
  wl_wait_log "$probe_log" '^done move$' 10
  sleep 0.15
  if ! wl_running "$SAVER"; then
    six_passed=no
    break
  fi
  wl_wait_exit "$probe" 5
  if ended_with_zero; then
    seventh_ended=yes
    break
  fi
  echo "  (trial $trial: a refill came between; again)"
  end_saver
done
wl_check "six movements do not end it" test "$six_passed" = yes
wl_check "the seventh ends it with 0" test "$seventh_ended" = yes
end_saver

wl_section "A button ends it at once, on any output"
start_saver || exit 1
wl_pointer click >/dev/null
wl_check "a click on the game's output ends it with 0" ended_with_zero
end_saver

# The game on the first output; the pointer goes to the second, black one (a single
# movement, within the grace) and clicks there.
GAME_OUTPUT=HEADLESS-1 start_saver --output HEADLESS-1 || exit 1
wl_pointer moveto 1600 500 wait 300 >/dev/null
wl_check "  one movement onto the black output leaves it running" wl_running "$SAVER"
wl_pointer click right >/dev/null
wl_check "a right click on the black output ends it with 0" ended_with_zero
end_saver

wl_section "Every kind of input ends it, as on X11"
# One start each; the input goes to the game's output. The wheel and a touchpad's smooth
# scrolling come as wl_pointer axis events, which X11 brings as buttons 4 to 7.
for kind in "key:wl_key Escape" "button:wl_pointer click" "middle button:wl_pointer click middle" \
  "wheel down:wl_pointer wheel down" "wheel up:wl_pointer wheel up" \
  "smooth scroll:wl_pointer scroll 0 40 4" "sideways smooth scroll:wl_pointer scroll 30 0 3"; do
  name=${kind%%:*} action=${kind#*:}
  start_saver || { wl_fail "the saver starts for: $name"; continue; }
  $action >/dev/null
  wl_check "$name ends it with 0" ended_with_zero
  end_saver
done

wl_section "Touch ends it (KWin's fake input)"
# Sway offers no virtual touch screen; KWin offers fake input (touch included) to every client
# when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1. Its program carries a file
# capability this machine's bounding set cannot grant; the staged copy has none and runs.
if command -v kwin_wayland >/dev/null && command -v dbus-run-session >/dev/null; then
  wl_stage "$(command -v kwin_wayland)"
  wl_spawn KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 dbus-run-session -- "$WL_BIN/kwin_wayland" \
    --virtual --width 1024 --height 768 --socket kwin-touch --no-lockscreen
  kwin=$WL_PID
  for ((i = 0; i < 100; i++)); do [ -S "$WL_RUN/kwin-touch" ] && break; sleep 0.1; done
  if [ -S "$WL_RUN/kwin-touch" ]; then
    sway_display=$WL_DISPLAY sway_sock=$SWAYSOCK
    WL_DISPLAY=kwin-touch SWAYSOCK=""
    # KWin's outputs cannot be photographed by grim: the saver is up once its protocol log
    # shows a buffer attached to a surface (and a moment later, composited).
    for kind in "nothing:wait 300:runs" "a tap:touch 500 400:ends" \
      "a tap on the black border:touch 20 20:ends" "a button:click:ends" \
      "the wheel:wheel down:ends"; do
      IFS=: read -r name action outcome <<<"$kind"
      wl_spawn WAYLAND_DEBUG=1 "$WL_BIN/vorn" /s
      SAVER=$WL_PID SAVER_LOG=$WL_LOG
      wl_wait_log "$SAVER_LOG" 'wl_surface@[0-9]+\.attach\(wl_buffer' 10 ||
        wl_fail "the saver shows under KWin"
      sleep 0.5
      # shellcheck disable=SC2086
      wl_pointer $action >/dev/null
      if [ "$outcome" = runs ]; then
        sleep 1
        wl_check "$name leaves it running" wl_running "$SAVER"
      else
        wl_check "$name ends it with 0" ended_with_zero
      fi
      wl_stop "$SAVER"
    done
    wl_stop "$kwin"
    WL_DISPLAY=$sway_display SWAYSOCK=$sway_sock
  else
    wl_fail "KWin starts (its log: $(tail -n 3 "$WL_LOG" | tr '\n' ' '))"
  fi
else
  wl_fail "kwin_wayland and dbus-run-session are needed for the touch test"
fi

exit $((WL_FAILURES > 0))
