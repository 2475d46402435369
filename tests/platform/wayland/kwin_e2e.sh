#!/usr/bin/env bash
# Vorn under KWin 5.27 (KDE Plasma's compositor), virtual backend, end to end: two outputs
# covered by the layer shell with an application window underneath, the game on the first
# output or the one --output names, a key, a click, the pointer beyond the grace and SIGTERM
# ending it without the keyboard reaching the application; `vorn --on-idle` through the
# idle-notify protocol (ext_idle_notifier_v1); KDE's lock shield (ActiveChanged on
# org.freedesktop.ScreenSaver) ending the saver; no start while an application holds an idle
# inhibitor; the watcher ending with the compositor. Input
# through KWin's fake-input protocol (wl_fake_input), screenshots through
# org.kde.KWin.ScreenShot2. Run as root: KWin runs as an unprivileged user on a bus of this run
# (tests/platform/wayland/wayland_lib.sh).
#
#   kwin_e2e.sh VORN VORN_WAYLAND VORN_IDLE ASSETS WL_INPUT_FIXTURE WL_FAKE_INPUT
#
# Needs: kwin-wayland, python3-dbus, dbus-daemon, ImageMagick.
set -u
VORN=$(realpath "$1")
VORN_WAYLAND=$(realpath "$2")
VORN_IDLE=$(realpath "$3")
ASSETS=$(realpath "$4")
FIXTURE=$(realpath "$5")
FAKE_INPUT=$(realpath "$6")
BACKGROUND_BMP=$ASSETS/background.bmp
SHOTS=${VORN_SHOTS:-$PWD/build/wayland-shots}
HERE=$(cd "$(dirname "$0")" && pwd)
WL_USER=${WL_USER:-vorn-desk}
# shellcheck source=tests/platform/wayland/wayland_lib.sh
source "$HERE/wayland_lib.sh"
# shellcheck source=scripts/skip.sh
source "$HERE/../../../scripts/skip.sh"

mkdir -p "$SHOTS"
wl_setup || exit 1
wl_stage "$VORN" "$VORN_WAYLAND" "$VORN_IDLE" "$FIXTURE" "$FAKE_INPUT" "$HERE/desktop_bus.py" ||
  exit 1

DELAY=3       # seconds of idle before the watcher starts the saver
KEY_ESCAPE=1  # Linux key codes
KEY_A=30

start_saver() { wl_start_saver wl_kwin_shot "$@"; }  # X Y NAME ARGS...
wait_saver() { wl_wait_watched_saver wl_kwin_shot "$@"; }  # WATCHER SECONDS NAME X Y
saver_gone() { wl_watched_saver_gone "$@"; }              # WATCHER SECONDS

# ---------------------------------------------------------------------------------------
wl_section "KWin, two outputs (Virtual-0, Virtual-1), an application window"
if ! wl_start_kwin --fake-input 1024x768 2; then
  # Only a compositor that cannot start on this machine is a skip, said by name.
  vorn_skip "KWin end to end" "the compositor did not start here (its log is above)"
  exit 0
fi
wl_spawn "$WL_BIN/wl_input_fixture" --window
APP=$WL_PID APP_LOG=$WL_LOG
wl_check "an application window shows" wl_wait_log "$APP_LOG" '^ready window' 10
# The pointer's first movement gives the seat its pointer.
wl_kwin_input moveto 500 400 >/dev/null
sleep 0.5
wl_kwin_shot "$SHOTS/kwin-desktop.png"

wl_section "vorn /s under KWin"
if start_saver 112 84 kwin-saver; then
  wl_pass "the game shows on the first output (Virtual-0)"
  wl_check "  ... every other place is black: both outputs, the application" \
    wl_black_but_playfield "$SHOTS/kwin-saver.png" 112 84
else
  wl_fail "the game shows on the first output (Virtual-0)"
fi
wl_kwin_input wait 500 key "$KEY_A" >/dev/null
wl_ends_with_zero "a key ends it with 0"
sleep 0.3
# The key that ends the saver is the saver's; a key typed after it has gone is the
# application's again, so only one is sent (a second one, sent at once, reached the
# application whenever the saver had gone before it came).
wl_check "  ... and the key did not reach the application underneath" \
  test -z "$(grep '^key' "$APP_LOG")"

start_saver 112 84 kwin-click >/dev/null
# KWin makes a pointer for each fake-input client and drops it when the client goes: the click
# comes from a pointer that has just appeared, as a mouse always there has moved before. One
# movement (well within the grace) first.
wl_kwin_input move 1 0 wait 100 click >/dev/null
wl_ends_with_zero "a click ends it with 0"

start_saver 112 84 kwin-move >/dev/null
# Fourteen movements from one fake device, each answered before the next, within 2 s: the
# grace is refilled every 2 s, so one refill at most falls among them and seven come on one
# side of it.
wl_kwin_input $(for i in $(seq 14); do echo move 15 10 wait 50; done) >/dev/null
wl_ends_with_zero "moving the pointer beyond the grace ends it with 0"

start_saver 112 84 kwin-term >/dev/null
kill -TERM "$SAVER"
wl_ends_with_zero "SIGTERM ends it with 0"

if start_saver $((1024 + 112)) 84 kwin-output --output Virtual-1; then
  wl_pass "--output Virtual-1 puts the game on the second output"
  wl_check "  ... and the first one is black" \
    wl_black_but_playfield "$SHOTS/kwin-output.png" $((1024 + 112)) 84
else
  wl_fail "--output Virtual-1 puts the game on the second output"
fi
kill -TERM "$SAVER"
wl_ends_with_zero "  ... SIGTERM ends it"
wl_stop "$APP"

# ---------------------------------------------------------------------------------------
wl_section "vorn --on-idle: the saver after $DELAY s without input (ext_idle_notifier_v1)"
started=$(date +%s%N)
wl_kwin_input move 1 0 >/dev/null
wl_spawn "$WL_BIN/vorn" --on-idle --idle-delay "${DELAY}s" --background default
WATCHER=$WL_PID WATCHER_LOG=$WL_LOG
wl_check "it watches the compositor's idle notifier" \
  wl_wait_log "$WATCHER_LOG" "watching the compositor's idle notifier" 5
if wait_saver "$WATCHER" 15 kwin-idle 112 84; then
  wl_pass "the saver starts and shows the game on the first output"
else
  wl_fail "the saver starts and shows the game on the first output (log: $(tr '\n' ' ' <"$WATCHER_LOG"))"
fi
wl_check "  ... after about $DELAY s of idle, not before" \
  test $((($(date +%s%N) - started) / 1000000)) -ge $((DELAY * 1000 - 500))
sleep $((DELAY + 1))
wl_check "  ... and no second saver while it runs" \
  test "$(wl_group_pids "$WATCHER" vorn-wayland | wc -l)" = 1
wl_kwin_input key "$KEY_ESCAPE" >/dev/null
wl_check "a key ends the saver" saver_gone "$WATCHER" 5
wl_check "  ... the watcher stays" wl_running "$WATCHER"
if wait_saver "$WATCHER" 15 kwin-idle-again 112 84; then
  wl_pass "idle again: the saver starts again"
else
  wl_fail "idle again: the saver starts again"
fi

wl_section "KDE's lock shield ends the saver"
wl_as_user /usr/bin/python3 "$WL_BIN/desktop_bus.py" shield-signal >/dev/null
wl_check "ActiveChanged(true) on org.freedesktop.ScreenSaver ends the saver" \
  saver_gone "$WATCHER" 3
# The saver watches the shield too, and may be first; either says so in the watcher's log.
wl_check "  ... which is said" wl_wait_log "$WATCHER_LOG" "shield is up" 1

wl_section "An application holding an idle inhibitor (zwp_idle_inhibitor_v1)"
wl_stop "$WATCHER"
wl_spawn "$WL_BIN/wl_input_fixture" --window --inhibit-idle
APP=$WL_PID APP_LOG=$WL_LOG
if wl_wait_log "$APP_LOG" '^inhibiting' 10; then
  wl_kwin_input move 1 0 >/dev/null
  wl_spawn "$WL_BIN/vorn" --on-idle --idle-delay "${DELAY}s" --background default
  WATCHER=$WL_PID WATCHER_LOG=$WL_LOG
  sleep $((DELAY * 2 + 1))
  wl_check "no saver starts while it is held" test -z "$(wl_group_pids "$WATCHER" vorn-wayland)"
  wl_stop "$APP"
  wl_kwin_input move 1 0 >/dev/null
  if wait_saver "$WATCHER" 15 kwin-idle-after-inhibitor 112 84; then
    wl_pass "  ... and once it is let go, the saver starts after the delay"
  else
    wl_fail "  ... and once it is let go, the saver starts after the delay"
  fi
else
  wl_fail "the application holds an idle inhibitor ($(tr '\n' ' ' <"$APP_LOG"))"
fi

wl_section "The session's end"
wl_stop "$WL_KWIN_PID"
if wl_wait_exit "$WATCHER" 5 && [ "$WL_STATUS" = 0 ]; then
  wl_pass "KWin ending ends the watcher with 0"
else
  wl_fail "KWin ending ends the watcher with 0 (status ${WL_STATUS:-still running})"
fi

# A fractional scale: KWin's output of 1920 x 1080 at 1.5 has 2880 x 1620 device pixels, and
# the playfield is drawn in them, 1:1, in the middle, at (1040, 510).
wl_section "KWin at scale 1.5"
if wl_start_kwin 1920x1080 1 1.5; then
  if start_saver 1040 510 kwin-scale-1.5; then
    wl_pass "the playfield 1:1 at (1040, 510) of the 2880 x 1620 device pixels"
    share=$(wl_playfield "$SHOTS/kwin-scale-1.5.png" 1040 510 "$BACKGROUND_BMP")
    off=$(wl_playfield "$SHOTS/kwin-scale-1.5.png" 1039 509 "$BACKGROUND_BMP")
    wl_check "  ... and not one device pixel off ($share, $off a pixel up and left)" \
      awk -v a="$share" -v b="$off" 'BEGIN { exit !(b < a - 0.2) }'
    kill -TERM "$SAVER"
    wl_ends_with_zero "SIGTERM ends it with 0"
  else
    wl_fail "the playfield 1:1 at (1040, 510) of the 2880 x 1620 device pixels"
  fi
  wl_stop "$WL_KWIN_PID"
else
  wl_fail "KWin starts at scale 1.5"
fi

exit "$WL_FAILURES"
