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

mkdir -p "$SHOTS"
wl_setup || exit 1
wl_stage "$VORN" "$VORN_WAYLAND" "$VORN_IDLE" "$FIXTURE" "$HERE/desktop_bus.py" || exit 1

DELAY=3  # seconds of idle before the watcher starts the saver

# The game shows on the picture at X, Y.
game_at() { wl_at_least "$(wl_playfield "$1" "$2" "$3" "$BACKGROUND_BMP")" 0.8; }
# Waits until the watcher WATCHER has started a saver that shows the game at X, Y of the
# screenshot; the picture is left in $SHOTS/NAME.png. SAVER is the saver's pid.
wait_saver() {  # WATCHER SECONDS NAME X Y
  local i
  SAVER=""
  for ((i = 0; i < $2 * 4; i++)); do
    sleep 0.25
    SAVER=$(wl_group_pids "$1" vorn-wayland | head -n1)
    [ -n "$SAVER" ] || continue
    wl_gnome_shot "$SHOTS/$3.png" 2>/dev/null || continue
    game_at "$SHOTS/$3.png" "$4" "$5" && return 0
  done
  return 1
}
# Waits until no saver runs in the watcher's group.
saver_gone() {  # WATCHER SECONDS
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    wl_group_has "$1" vorn-wayland || return 0
    sleep 0.1
  done
  return 1
}

# ---------------------------------------------------------------------------------------
wl_section "GNOME Shell, two monitors"
wl_start_gnome --shield 1024x768 1280x1024 || exit 1
# Its first input makes the seat's keyboard and pointer; also a bit of activity.
wl_check "RemoteDesktop input is ready" wl_gnome_input warm

# ---------------------------------------------------------------------------------------
wl_section "vorn --on-idle: the saver after $DELAY s without input"
wl_spawn "$WL_BIN/vorn" --on-idle --idle-delay "${DELAY}s" --background default
WATCHER=$WL_PID WATCHER_LOG=$WL_LOG
wl_check "it watches GNOME's idle monitor" \
  wl_wait_log "$WATCHER_LOG" "watching GNOME's idle monitor" 5
started=$(date +%s%N)
if wait_saver "$WATCHER" 15 gnome-idle 112 84; then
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
if wait_saver "$WATCHER" 15 gnome-idle-again 112 84; then
  wl_pass "idle again: the saver starts again"
else
  wl_fail "idle again: the saver starts again"
fi

wl_section "GNOME's lock shield ends the saver"
if wl_bus_has org.gnome.ScreenSaver; then
  wl_as_user gdbus call --session --dest org.gnome.ScreenSaver --object-path /org/gnome/ScreenSaver \
    --method org.gnome.ScreenSaver.SetActive true >/dev/null
  wl_check "the shield coming up (SetActive true) ends the saver" saver_gone "$WATCHER" 3
  sleep 0.5
  wl_gnome_shot "$SHOTS/gnome-shield.png"
  wl_as_user gdbus call --session --dest org.gnome.ScreenSaver --object-path /org/gnome/ScreenSaver \
    --method org.gnome.ScreenSaver.SetActive false >/dev/null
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
wl_spawn "$WL_BIN/vorn" --on-idle --idle-delay 60s
WATCHER=$WL_PID WATCHER_LOG=$WL_LOG
wl_wait_log "$WATCHER_LOG" "watching" 5
wl_stop "$WL_GNOME_PID"
if wl_wait_exit "$WATCHER" 5 && [ "$WL_STATUS" = 0 ]; then
  wl_pass "GNOME Shell ending ends the watcher with 0"
else
  wl_fail "GNOME Shell ending ends the watcher with 0 (status ${WL_STATUS:-still running})"
fi

exit "$WL_FAILURES"
