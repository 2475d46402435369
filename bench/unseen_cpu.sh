#!/usr/bin/env bash
# The full-screen saver while nobody can see it, on Wayland and on X11 side by side: the share
# of a core each uses, and how often its threads wake, once its picture reaches nobody.
#
#   bench/unseen_cpu.sh [options]          (as root: the programs run as user vorn-wl)
#     --seconds N      measured time (default 20)
#     --idle N         Weston's --idle-time, after which its output sleeps (default 4)
#     --screen WxH     size of both screens (default 1920x1080)
#     --vorn PATH      the vorn program (default build/release/src/platform/x11/vorn; the
#                      vorn-wayland beside it is staged too)
#     --probe PATH     x11_probe, which covers the X11 saver (default
#                      build/dev/tests/platform/x11/x11_probe)
#
# Wayland: headless Weston with its GL renderer, started with --idle-time, puts its output to
# sleep and then asks its clients for no frames. X11: Xvfb has no DPMS, so the X11 saver is
# made unseen the other way it notices, by a window that covers it wholly. Both are measured
# over the same seconds, after the Wayland output has slept for two seconds. CPU comes from
# /proc/PID/task/*/schedstat (nanoseconds run, every thread of the process), wake-ups from the
# threads' voluntary context switches.
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/.." && pwd)
vorn=$root_dir/build/release/src/platform/x11/vorn
probe=$root_dir/build/dev/tests/platform/x11/x11_probe
seconds=20
idle=4
screen=1920x1080
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --idle) idle=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --vorn) vorn=$2; shift 2 ;;
    --probe) probe=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "--screen wants WIDTHxHEIGHT" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: the programs run as an unprivileged user" >&2; exit 2; }
[ -x "$vorn" ] || { echo "no vorn at $vorn (build the release preset first)" >&2; exit 2; }
[ -x "$probe" ] || { echo "no x11_probe at $probe (build the dev preset's x11_probe)" >&2; exit 2; }
vorn_wayland=$(dirname "$(readlink -f "$vorn")")/vorn-wayland

# shellcheck source=../tests/platform/wayland/wayland_lib.sh
source "$root_dir/tests/platform/wayland/wayland_lib.sh"
wl_setup
wl_stage "$vorn" "$vorn_wayland" "$probe"

wl_start_xvfb "$screen"
x_display=$WL_XVFB_DISPLAY
wl_spawn DISPLAY="$x_display" "$WL_BIN/vorn" /s --backend x11
x11_group=$WL_PID

wl_start_weston "$screen" --use-gl --idle-time="$idle"
wl_spawn "$WL_BIN/vorn" /s --backend wayland
wayland_group=$WL_PID
sleep 2
# A window over the whole X screen, mapped above the saver's.
wl_spawn DISPLAY="$x_display" "$WL_BIN/x11_probe" window "${screen%x*}" "${screen#*x}" 336699
sleep $((idle + 2))

# The saver's own process in a group (vorn execs vorn-wayland in place).
saver_pid() { pgrep -g "$1" -f "/vorn(-wayland)? /s" | head -n1; }
# "NANOSECONDS WAKEUPS" of every thread of a process.
usage() {
  local t ns=0 wakes=0 n w
  for t in /proc/"$1"/task/*; do
    n=$(cut -d' ' -f1 "$t/schedstat" 2>/dev/null || echo 0)
    w=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$t/status" 2>/dev/null || echo 0)
    ns=$((ns + n)) wakes=$((wakes + w))
  done
  echo "$ns $wakes"
}
wp=$(saver_pid "$wayland_group")
xp=$(saver_pid "$x11_group")
[ -n "$wp" ] && [ -n "$xp" ] || { echo "a saver is not running" >&2; exit 1; }
t0=$(date +%s%N)
read -r wn0 ww0 < <(usage "$wp")
read -r xn0 xw0 < <(usage "$xp")
sleep "$seconds"
read -r wn1 ww1 < <(usage "$wp")
read -r xn1 xw1 < <(usage "$xp")
t1=$(date +%s%N)
wl_running "$wp" && wl_running "$xp" || { echo "a saver ended early" >&2; exit 1; }
awk -v wn=$((wn1 - wn0)) -v ww=$((ww1 - ww0)) -v xn=$((xn1 - xn0)) -v xw=$((xw1 - xw0)) \
  -v ns=$((t1 - t0)) -v screen="$screen" 'BEGIN {
  t = ns / 1e9
  printf "screen %s, %.1f s measured while nobody sees the savers\n", screen, t
  printf "Wayland (Weston output asleep)  %8.4f %% of a core   %5.2f wake-ups a second\n",
    100 * wn / ns, ww / t
  printf "X11 (covered by a window)       %8.4f %% of a core   %5.2f wake-ups a second\n",
    100 * xn / ns, xw / t
  printf "goal: at most 0.02 %% of a core: Wayland %s, X11 %s\n",
    (100 * wn / ns <= 0.02) ? "met" : "NOT met", (100 * xn / ns <= 0.02) ? "met" : "NOT met"
}'
