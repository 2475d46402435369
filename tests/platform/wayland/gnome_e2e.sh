#!/usr/bin/env bash
# Vorn under GNOME Shell 43, headless, end to end: started on idle by `vorn --on-idle`
# through Mutter's idle monitor, not while an application keeps the session awake, ended by
# a key, a click, the pointer beyond the grace, SIGTERM and GNOME's own lock shield; every
# monitor covered, the top bar and an application window included, without the keyboard
# reaching that window. Input through org.gnome.Mutter.RemoteDesktop, screenshots with
# gnome-screenshot. Run as root: GNOME Shell runs as an unprivileged user on buses of this run
# (tests/platform/wayland/wayland_lib.sh).
#
#   gnome_e2e.sh VORN VORN_WAYLAND VORN_IDLE ASSETS WL_INPUT_FIXTURE
#
# Needs: gnome-shell, mutter, gnome-screenshot, gjs, python3-dbus, python3-gi, dbus-daemon,
# ImageMagick, Xvfb and xscreensaver (the "xscreensaver is in charge" case).
set -u
VORN=$(realpath "$1")
VORN_WAYLAND=$(realpath "$2")
VORN_IDLE=$(realpath "$3")
ASSETS=$(realpath "$4")
FIXTURE=$(realpath "$5")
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
wl_stage "$VORN" "$VORN_WAYLAND" "$VORN_IDLE" "$FIXTURE" "$HERE/desktop_bus.py" || exit 1

DELAY=3  # seconds of idle before the watcher starts the saver

# The idle watcher's saver, seen in GNOME's screenshots.
wait_saver() { wl_wait_watched_saver wl_gnome_shot "$@"; }  # WATCHER SECONDS NAME X Y
saver_gone() { wl_watched_saver_gone "$@"; }              # WATCHER SECONDS

# ---------------------------------------------------------------------------------------
wl_section "Turning the idle start on and off, and where it cannot run"
wl_fresh_home
entry=$WL_HOME/.config/autostart/vorn-idle.desktop
wl_as_user "$WL_BIN/vorn" --idle-autostart on >/dev/null
wl_check "vorn --idle-autostart on writes the login entry" test -f "$entry"
wl_check "  ... which runs vorn --on-idle" grep -qx "Exec=\"$WL_BIN/vorn\" --on-idle" "$entry"
wl_as_user "$WL_BIN/vorn" --idle-autostart off >/dev/null
wl_check "vorn --idle-autostart off removes it" test ! -e "$entry"
wl_as_user "$WL_BIN/vorn" --idle-autostart off >/dev/null
wl_check "  ... and says yes when there was none" test $? = 0
out=$(wl_as_user "$WL_BIN/vorn" --on-idle 2>&1)
wl_check "no desktop to ask about idle: exit 1 with one line ($out)" \
  test $? = 1 -a "$(wc -l <<<"$out")" = 1
if command -v xscreensaver >/dev/null && wl_start_xvfb 640x480; then
  wl_spawn DISPLAY="$WL_XVFB_DISPLAY" xscreensaver -no-splash
  XSS=$WL_PID
  for ((i = 0; i < 50; i++)); do
    wl_as_user env DISPLAY="$WL_XVFB_DISPLAY" xscreensaver-command -version >/dev/null 2>&1 && break
    sleep 0.1
  done
  out=$(wl_as_user env DISPLAY="$WL_XVFB_DISPLAY" "$WL_BIN/vorn" --on-idle 2>&1)
  wl_check "with xscreensaver running: it says xscreensaver is in charge and ends with 0" \
    test $? = 0 -a -n "$(grep xscreensaver <<<"$out")"
  wl_stop "$XSS"
  wl_stop "$WL_XVFB_PID"
else
  wl_fail "xscreensaver on Xvfb for the case where it is in charge"
fi

# ---------------------------------------------------------------------------------------
wl_section "GNOME Shell, two monitors, an application window"
if ! wl_start_gnome --shield 1024x768 1280x1024; then
  # Only a compositor that cannot start on this machine is a skip, said by name.
  vorn_skip "GNOME Shell end to end" "the compositor did not start here (its log is above)"
  exit 0
fi
# Its first input makes the seat's keyboard and pointer.
wl_check "RemoteDesktop input is ready" wl_gnome_input warm
read -r M0X M0Y M0W M0H <<<"$(wl_gnome_monitor Meta-0)"
read -r M1X M1Y M1W M1H <<<"$(wl_gnome_monitor Meta-1)"
wl_check "two monitors: Meta-0 at $M0X,$M0Y ${M0W}x$M0H, Meta-1 at $M1X,$M1Y ${M1W}x$M1H" \
  test -n "$M0W" -a -n "$M1W"
# The playfield's place on the first monitor, the one the compositor lists first.
GX=$((M0X + (M0W - 800) / 2)) GY=$((M0Y + (M0H - 600) / 2))
wl_spawn "$WL_BIN/wl_input_fixture" --window
APP=$WL_PID APP_LOG=$WL_LOG
wl_check "an application window shows" wl_wait_log "$APP_LOG" '^ready window' 10
wl_gnome_input warm
sleep 0.5
wl_gnome_shot "$SHOTS/gnome-desktop.png"

# The saver's pictures come from GNOME Shell's own screenshots.
start_saver() { wl_start_saver wl_gnome_shot "$@"; }  # X Y NAME ARGS...

wl_section "vorn /s under GNOME Shell"
if start_saver "$GX" "$GY" gnome-saver; then
  wl_pass "the game shows on the first monitor (Meta-0)"
  wl_check "  ... every other place is black: both monitors, the top bar, the application" \
    wl_black_but_playfield "$SHOTS/gnome-saver.png" "$GX" "$GY"
else
  wl_fail "the game shows on the first monitor (Meta-0)"
fi
wl_gnome_input key a
wl_ends_with_zero "a key ends it with 0"
sleep 0.3
# The key that ends the saver is the saver's; a key typed after it has gone is the
# application's again, so only one is sent. (The application has had the seat's warm-up
# Shift before the saver came.)
wl_check "  ... and the key did not reach the application underneath" \
  test -z "$(grep '^key a$' "$APP_LOG")"

start_saver "$GX" "$GY" gnome-click >/dev/null
wl_gnome_input click
wl_ends_with_zero "a click ends it with 0"

start_saver "$GX" "$GY" gnome-move >/dev/null
# Fourteen movements, each in a frame of its own, within 2 s: the grace is refilled every 2 s,
# so one refill at most falls among them and seven come on one side of it.
wl_gnome_input moves 14 15 10 50
wl_ends_with_zero "moving the pointer beyond the grace ends it with 0"

start_saver "$GX" "$GY" gnome-term >/dev/null
kill -TERM "$SAVER"
wl_ends_with_zero "SIGTERM ends it with 0"

OX=$((M1X + (M1W - 800) / 2)) OY=$((M1Y + (M1H - 600) / 2))
if start_saver "$OX" "$OY" gnome-output --output Meta-1; then
  wl_pass "--output Meta-1 puts the game on the other monitor"
  wl_check "  ... and the first one is black" \
    wl_black_but_playfield "$SHOTS/gnome-output.png" "$OX" "$OY"
else
  wl_fail "--output Meta-1 puts the game on the other monitor"
fi
kill -TERM "$SAVER"
wl_ends_with_zero "  ... SIGTERM ends it"
wl_stop "$APP"

# ---------------------------------------------------------------------------------------
wl_section "vorn --on-idle: the saver after $DELAY s without input"
# Idle counts from the last input.
started=$(date +%s%N)
wl_gnome_input warm
wl_spawn "$WL_BIN/vorn" --on-idle --idle-delay "${DELAY}s" --background default
WATCHER=$WL_PID WATCHER_LOG=$WL_LOG
wl_check "it watches GNOME's idle monitor" \
  wl_wait_log "$WATCHER_LOG" "watching GNOME's idle monitor" 5
if wait_saver "$WATCHER" 15 gnome-idle "$GX" "$GY"; then
  wl_pass "the saver starts and shows the game on the first monitor"
else
  wl_fail "the saver starts and shows the game on the first monitor (log: $(tr '\n' ' ' <"$WATCHER_LOG"))"
fi
wl_check "  ... after about $DELAY s of idle, not before" \
  test $((($(date +%s%N) - started) / 1000000)) -ge $((DELAY * 1000 - 500))
sleep $((DELAY + 1))
wl_check "  ... and no second saver while it runs" test "$(wl_group_pids "$WATCHER" vorn-wayland | wc -l)" = 1

wl_gnome_input key Escape
wl_check "a key ends the saver" saver_gone "$WATCHER" 5
wl_check "  ... the watcher stays" wl_running "$WATCHER"
if wait_saver "$WATCHER" 15 gnome-idle-again "$GX" "$GY"; then
  wl_pass "idle again: the saver starts again"
else
  wl_fail "idle again: the saver starts again"
fi

wl_section "GNOME's lock shield ends the saver"
shield() {  # true|false
  wl_as_user gdbus call --session --dest org.gnome.Shell.ScreenShield \
    --object-path /org/gnome/ScreenSaver --method org.gnome.ScreenSaver.SetActive "$1" >/dev/null
}
if wl_bus_has org.gnome.Shell.ScreenShield; then
  shield true
  wl_check "the shield coming up (SetActive true) ends the saver" saver_gone "$WATCHER" 3
  sleep 0.5
  wl_gnome_shot "$SHOTS/gnome-shield.png"
  shield false
else
  wl_fail "GNOME Shell made no lock shield (org.gnome.ScreenSaver) with the display manager stand-in"
fi

wl_section "The watcher's end"
wl_stop "$WATCHER"
wl_check "SIGTERM ends the watcher" test -z "$(wl_group_pids "$WATCHER")"

# ---------------------------------------------------------------------------------------
wl_section "An application holding the session awake (gnome-session's idle inhibitor)"
wl_bus_helper inhibitor on || exit 1
INHIBITOR=$WL_PID
wl_gnome_input warm
wl_spawn "$WL_BIN/vorn" --on-idle --idle-delay "${DELAY}s" --background default
WATCHER=$WL_PID WATCHER_LOG=$WL_LOG
sleep $((DELAY * 2 + 1))
wl_check "no saver starts while it is held" \
  test -z "$(wl_group_pids "$WATCHER" vorn-wayland)"
wl_check "  ... and the watcher says why" wl_wait_log "$WATCHER_LOG" "keeps it awake" 1
wl_stop "$WATCHER"
wl_stop "$INHIBITOR"

# ---------------------------------------------------------------------------------------
wl_section "The session's end"
# As the login entry runs it: the settings' minutes (10 for a fresh user).
wl_fresh_home
wl_spawn "$WL_BIN/vorn" --on-idle
WATCHER=$WL_PID WATCHER_LOG=$WL_LOG
wl_check "vorn --on-idle watches with the settings' 10 minutes" \
  wl_wait_log "$WATCHER_LOG" "after 600 s without input" 5
wl_stop "$WL_GNOME_PID"
if wl_wait_exit "$WATCHER" 5 && [ "$WL_STATUS" = 0 ]; then
  wl_pass "GNOME Shell ending ends the watcher with 0"
else
  wl_fail "GNOME Shell ending ends the watcher with 0 (status ${WL_STATUS:-still running})"
fi

exit "$WL_FAILURES"
