#!/usr/bin/env bash
# End-to-end: vorn picks the session that works, or says in one line why it cannot show.
# - A $WAYLAND_DISPLAY at which no compositor answers (left over in tmux or ssh inside an X11
#   session) while the X display works: the X11 saver runs, with one line saying so.
# - `vorn --root` on a rootless XWayland (a Wayland desktop's X server, whose root window the
#   compositor never shows): one line and exit code 1, instead of running unseen.
#
#   session_e2e.sh VORN VORN_WAYLAND
#
# Run as root (the compositor and clients run as an unprivileged user, see wayland_lib.sh).
# Needs Xvfb, xdotool, sway and Xwayland (the xwayland package).
set -uo pipefail
VORN=$(realpath "$1")
VORN_WAYLAND=$(realpath "$2")
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/platform/wayland/wayland_lib.sh
source "$HERE/wayland_lib.sh"

wl_setup || exit 1
wl_stage "$VORN" "$VORN_WAYLAND" || exit 1

# ---------------------------------------------------------------------------------------
wl_section "A stale WAYLAND_DISPLAY beside a working X display"
wl_start_xvfb 1024x768 || exit 1
X=$WL_XVFB_DISPLAY
# No compositor runs for the user at all: the name points at nothing.
wl_spawn WAYLAND_DISPLAY=wayland-left-over DISPLAY="$X" "$WL_BIN/vorn" /s
saver=$WL_PID log=$WL_LOG
shown=""
for ((i = 0; i < 50; i++)); do
  sleep 0.1
  wl_as_user env DISPLAY="$X" xdotool search --name '^Vorn$' >/dev/null 2>&1 && { shown=1; break; }
done
wl_check "the X11 saver shows" test -n "$shown"
wl_check "  ... in vorn itself, not handed over to vorn-wayland" \
  test "$(basename "$(readlink "/proc/$saver/exe")")" = vorn
wl_check "  ... saying so in one line: $(tr '\n' '|' <"$log")" \
  test "$(grep -c . "$log")" = 1 -a "$(grep -c 'running on X11' "$log")" = 1
wl_as_user env DISPLAY="$X" xdotool key a
if wl_wait_exit "$saver" 5 && [ "$WL_STATUS" = 0 ]; then wl_pass "  ... and a key ends it with 0"
else wl_fail "  ... and a key ends it with 0 (status ${WL_STATUS:-still running})"; wl_stop "$saver"; fi

# ---------------------------------------------------------------------------------------
wl_section "vorn --root on a rootless XWayland"
wl_start_sway 1024x768+0+0 || exit 1
# Xwayland as a client of Sway, as a desktop starts it; it prints its display number.
wl_spawn Xwayland -rootless -noreset -displayfd 1
xwayland=$WL_PID
n=""
for ((i = 0; i < 100; i++)); do
  n=$(grep -m1 -xE '[0-9]+' "$WL_LOG" || true)
  [ -n "$n" ] && break
  sleep 0.05
done
wl_check "Xwayland starts under Sway (display :$n)" test -n "$n"
if [ -n "$n" ]; then
  out=$(WL_FOREGROUND_BOUND=10 wl_as_user env -u WAYLAND_DISPLAY DISPLAY=":$n" "$WL_BIN/vorn" --root 2>&1)
  rc=$?
  wl_check "vorn --root there ends with 1 ($rc)" test "$rc" = 1
  wl_check "  ... saying so in one line: $out" \
    test "$(grep -c . <<<"$out")" = 1 -a "$(grep -c 'use vorn /s' <<<"$out")" = 1
fi
wl_stop "$xwayland"

echo
if [ "$WL_FAILURES" -eq 0 ]; then echo "Sessions: all passed."; else echo "Sessions: $WL_FAILURES failed."; fi
exit "$WL_FAILURES"
