#!/usr/bin/env bash
# End-to-end: the idle line README.md and docs/wayland.md give (swayidle with the saver and a
# locker after it) locks while the saver shows, and a laptop going to sleep is not held up.
# Headless Sway, the real swayidle 1.8 and swaylock; the sleep comes from a stand-in for
# logind (logind_standin.py) on a private bus that swayidle takes for the system bus.
#
#   idle_lock_e2e.sh VORN VORN_WAYLAND
#
# Run as root (the compositor and the session run as an unprivileged user, see
# wayland_lib.sh). Needs sway, grim, swayidle, swaylock, jq, ImageMagick, dbus-daemon and
# python3 with python3-dbus and python3-gi.
set -uo pipefail
VORN=$(realpath "$1")
VORN_WAYLAND=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/platform/wayland/wayland_lib.sh
source "$HERE/wayland_lib.sh"

wl_setup || exit 1
wl_stage "$VORN" "$VORN_WAYLAND" "$HERE/logind_standin.py" || exit 1
wl_start_sway 1024x768+0+0 || exit 1

# The system bus of this session: a private bus, with logind's stand-in on it.
wl_spawn dbus-daemon --session --nofork --nopidfile --address="unix:path=$WL_RUN/system_bus"
SYSTEM_BUS="unix:path=$WL_RUN/system_bus"
for ((i = 0; i < 100; i++)); do [ -S "$WL_RUN/system_bus" ] && break; sleep 0.05; done
wl_spawn DBUS_SYSTEM_BUS_ADDRESS="$SYSTEM_BUS" /usr/bin/python3 "$WL_BIN/logind_standin.py"
LOGIND=$WL_PID LOGIND_LOG=$WL_LOG
wl_wait_log "$LOGIND_LOG" '^ready$' 10 || { cat "$LOGIND_LOG"; exit 1; }

saver_runs() { [ -n "$(wl_group_pids "$IDLE" vorn-wayland)" ]; }
# The colour at the middle of the output, as #rrggbb.
middle() {
  wl_shot "$WL_WORK/idle.png" HEADLESS-1 2>/dev/null &&
    convert "$WL_WORK/idle.png" -alpha off -format '%[hex:p{512,10}]' info: 2>/dev/null
}

# ---------------------------------------------------------------------------------------
wl_section "README.md's swayidle line: the saver, the locker's timeout, before-sleep"
# The line as README.md gives it, with timeouts of seconds: the saver after 2, the lock after
# 6. Every idle line of the documents starts the saver with --daemonize.
line=$(grep -m1 -o "swayidle -w timeout 600 .*" "$HERE/../../../README.md")
wl_check "README.md gives the swayidle line ($line)" test -n "$line"
root=$HERE/../../..
undaemonized=$(grep -hE "(timeout|on-timeout).*vorn /s" "$root/README.md" "$root/docs/wayland.md" \
  "$root/packaging/linux/vorn.6" | grep -v daemonize)
wl_check "every idle line of README.md, docs/wayland.md and vorn(6) has --daemonize" \
  test -z "$undaemonized"
line=${line/timeout 600/timeout 2}
line=${line/timeout 900/timeout 6}
# A keyboard, as every laptop has: the headless seat has none until a virtual one comes.
# wtype makes one and waits (-s) far longer than the test before typing anything.
wl_spawn wtype -s 120000 -k F24
KEYBOARD=$WL_PID
start=$(date +%s.%N)
# `vorn` as the line names it: the staged one comes first on PATH.
wl_spawn PATH="$WL_BIN:/usr/local/bin:/usr/bin:/bin" DBUS_SYSTEM_BUS_ADDRESS="$SYSTEM_BUS" \
  sh -c "exec $line"
IDLE=$WL_PID
wl_check "swayidle takes logind's sleep delay lock" wl_wait_log "$LOGIND_LOG" '^inhibit sleep delay$' 5

shown=""
for ((i = 0; i < 40; i++)); do
  sleep 0.2
  saver_runs && [ "$(middle)" = 000000 ] && { shown=1; break; }
done
wl_check "after 2 s idle the saver shows" test -n "$shown"
locked=""
for ((i = 0; i < 80; i++)); do
  [ -n "$(wl_group_pids "$IDLE" swaylock)" ] && { locked=1; break; }
  sleep 0.1
done
locked_at=$(awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.1f", e - s }')
wl_check "the locker's timeout fires while the saver shows (swaylock at ${locked_at} s)" \
  test -n "$locked"
wl_check "  ... and the saver still runs" saver_runs

# The laptop goes to sleep: logind sends PrepareForSleep(true) and waits until every delay
# lock is let go, which swayidle does once its before-sleep command has run.
kill -USR1 "$LOGIND"
wl_check "before-sleep runs at once while the saver shows" \
  wl_wait_log "$LOGIND_LOG" '^released$' 3
wl_check "  ... and the saver still runs" saver_runs

# The user comes back: the first key ends the saver, and the locker (swaylock's white) shows.
wl_key Escape
for ((i = 0; i < 30; i++)); do saver_runs || break; sleep 0.1; done
wl_check "the first key ends the saver" test -z "$(wl_group_pids "$IDLE" vorn-wayland)"
colour=""
for ((i = 0; i < 20; i++)); do colour=$(middle); [ "$colour" = FFFFFF ] && break; sleep 0.2; done
wl_check "  ... and the locker shows ($colour)" test "$colour" = FFFFFF
wl_stop "$IDLE"
wl_stop "$KEYBOARD"
wl_check "the idle daemon's process group ends whole" test -z "$(wl_group_pids "$IDLE")"

# ---------------------------------------------------------------------------------------
wl_section "--daemonize returns with the saver's exit code when it cannot run"
out=$(wl_as_user env WAYLAND_DISPLAY=nothing-here "$WL_BIN/vorn" /s --daemonize 2>&1)
rc=$?
wl_check "no compositor: exit 1, saying so in one line ($out)" \
  test "$rc" = 1 -a "$(grep -c . <<<"$out")" = 1

echo
if [ "$WL_FAILURES" -eq 0 ]; then echo "Idle and lock: all passed."; else echo "Idle and lock: $WL_FAILURES failed."; fi
exit "$WL_FAILURES"
