#!/usr/bin/env bash
# The web page's time per frame beside the X11 saver's, at the same screen size and settings
# (speed 10, the built-in background, no sound), for each zoom given. Goal: the page within
# twice the desktop saver's time.
#
#   bench/web_frame_time.sh [--seconds N] [--warmup N] [--screen WxH] [--zoom "as-designed fill"]
#                           [--vorn PATH] [--web DIR]
#
# The page (DIR, default build/web/web, served on 127.0.0.1) clocks each frame itself: the
# game step, the conversion of the changed parts and their putImageData. The X11 saver (PATH,
# default build/release/src/platform/x11/vorn) runs under Xvfb; its frame time is its CPU time
# per frame: the pacing puts exactly Delay (5 ms at speed 10) between the end of one frame and
# the start of the next, so over a window of W seconds in which it used C seconds of CPU it
# ran (W - C) / Delay frames, each taking C / frames.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=10
warmup=3
screen=1920x1080
zooms="as-designed fill"
vorn=$root/build/release/src/platform/x11/vorn
web=$root/build/web/web
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --zoom) zooms=$2; shift 2 ;;
    --vorn) vorn=$2; shift 2 ;;
    --web) web=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
width=${screen%x*}
height=${screen#*x}
delay_ms=5
work=$(mktemp -d /tmp/vorn-web-bench.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

port=$((20000 + RANDOM % 20000))
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$web" >/dev/null 2>&1 &
pids+=($!)
sleep 1

display=$((200 + RANDOM % 500))
Xvfb ":$display" -screen 0 "${screen}x24" -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1

ticks=$(getconf CLK_TCK)
cpu_seconds() { awk -v t="$ticks" '{ print ($14 + $15) / t }' "/proc/$1/stat"; }

printf '%-12s %14s %14s %8s\n' zoom "page ms/frame" "X11 ms/frame" ratio
for zoom in $zooms; do
  page=$(python3 "$root/bench/web_frame_time.py" \
    "http://127.0.0.1:$port/index.html?speed=10&background=default&sound=off&zoom=$zoom" \
    "$seconds" "$warmup" "$width" "$height")
  page_ms=$(awk '{ print $4 }' <<<"$page")

  mkdir -p "$work/home"
  HOME=$work/home XDG_CONFIG_HOME=$work/home DISPLAY=":$display" WAYLAND_DISPLAY= \
    "$vorn" /s --backend x11 --speed 10 --background default --no-sound --zoom "$zoom" &
  vorn_pid=$!
  pids+=("$vorn_pid")
  sleep "$warmup"
  c0=$(cpu_seconds "$vorn_pid")
  t0=$(date +%s.%N)
  sleep "$seconds"
  c1=$(cpu_seconds "$vorn_pid")
  t1=$(date +%s.%N)
  kill "$vorn_pid"
  wait "$vorn_pid" 2>/dev/null || true
  native_ms=$(awk -v c="$(awk -v a="$c0" -v b="$c1" 'BEGIN { print b - a }')" \
    -v w="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" -v d="$delay_ms" \
    'BEGIN { frames = (w - c) * 1000 / d; printf "%.3f", c * 1000 / frames }')
  printf '%-12s %14s %14s %8s\n' "$zoom" "$page_ms" "$native_ms" \
    "$(awk -v p="$page_ms" -v n="$native_ms" 'BEGIN { printf "%.2f", p / n }')"
done
