#!/usr/bin/env bash
# Runs `vorn /s` and `vorn --root` beside an xscreensaver 2D hack for a fixed time and prints
# the share of one core each used, the X servers' shares, the ratios and the peak resident
# memory of each. CPU is read from /proc/<pid>/stat (user + system time) over the measured
# window, after a warm-up, so start-up costs are left out.
#
#   bench/cpu_vs_peer.sh [VORN] [options]
#     --seconds N     measured time (default 30)
#     --warmup N      seconds before measuring (default 5)
#     --screen WxH    Xvfb screen size (default 1920x1080)
#     --hack PATH     the peer hack (default /usr/libexec/xscreensaver/popsquares)
#     --vorn-args "A" extra arguments for both vorns (e.g. "--speed 9", "--zoom fill")
#     --runs N        measure N times, each in fresh Xvfbs, and end with the medians
#
# VORN defaults to build/release/src/platform/x11/vorn. Two Xvfbs of the same size run side by
# side, measured over the same seconds: on the first the peer draws on the root window
# (-root) under vorn's full-screen window, so its own CPU is what it costs while that server's
# share is the two programs' together; on the second `vorn --root` draws on the root window as
# xscreensaver would have it draw, alone, so that server's share is vorn's own.
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/.." && pwd)
vorn=$root_dir/build/release/src/platform/x11/vorn
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  vorn=$1
  shift
fi
seconds=30
warmup=5
screen=1920x1080
hack=/usr/libexec/xscreensaver/popsquares
vorn_args=""
runs=1
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --hack) hack=$2; shift 2 ;;
    --vorn-args) vorn_args=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[ -x "$vorn" ] || { echo "no vorn at $vorn (build the release preset first)" >&2; exit 2; }
[ -x "$hack" ] || { echo "no hack at $hack (install xscreensaver-data)" >&2; exit 2; }

if [ "$runs" -gt 1 ]; then
  # Each run on its own; the machine's load changes between runs, so the medians (and the
  # ratio within each run) say more than any single figure.
  all=$(mktemp /tmp/vorn-cpu-runs.XXXXXX)
  trap 'rm -f "$all"' EXIT
  for ((run = 1; run <= runs; run++)); do
    echo "-- run $run of $runs"
    "$0" "$vorn" --seconds "$seconds" --warmup "$warmup" --screen "$screen" --hack "$hack" \
      --vorn-args "$vorn_args" | tee -a "$all"
  done
  median() { grep -E "$1" "$all" | awk "{ print \$$2 }" | sort -g | awk '{ v[NR] = $1 }
    END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  peer_name=$(basename "$hack")
  echo "-- medians of $runs runs"
  echo "vorn /s $(median '^vorn /s ' 3) %, vorn --root $(median '^vorn --root ' 3) %," \
    "$peer_name $(median "^$peer_name " 2) %"
  echo "X server of /s and $peer_name $(median '^X server /s' 4) %," \
    "X server of --root $(median '^X server --root' 4) %"
  echo "ratio vorn /s / $peer_name $(median '^ratio vorn /s' 6)," \
    "ratio vorn --root / $peer_name $(median '^ratio vorn --root' 6)"
  echo "peak RSS vorn /s $(median '^vorn /s ' 10) MB, vorn --root $(median '^vorn --root ' 10) MB"
  exit 0
fi

work=$(mktemp -d /tmp/vorn-cpu-bench.XXXXXX)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# One Xvfb of the bench's size (its pid in $work/NAME.pid); prints its display name.
start_xvfb() {  # NAME
  Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/$1.display" \
    >"$work/$1.log" 2>&1 &
  echo "$!" >"$work/$1.pid"
  for ((i = 0; i < 100; i++)); do [ -s "$work/$1.display" ] && break; sleep 0.1; done
  local display=:$(head -n1 "$work/$1.display")
  for ((i = 0; i < 100; i++)); do DISPLAY=$display xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
  echo "$display"
}
full_display=$(start_xvfb full)
root_display=$(start_xvfb root)
xvfb_full=$(cat "$work/full.pid")
xvfb_root=$(cat "$work/root.pid")
pids+=("$xvfb_full" "$xvfb_root")

# Settings at their defaults (speed 5, black background, no sound) in a home of its own.
export HOME=$work/home
mkdir -p "$HOME"
unset XDG_CONFIG_HOME

DISPLAY=$full_display "$hack" -root >/dev/null 2>&1 &
peer=$!
pids+=("$peer")
# shellcheck disable=SC2086
DISPLAY=$full_display "$vorn" /s $vorn_args >/dev/null 2>&1 &
saver=$!
pids+=("$saver")
# shellcheck disable=SC2086
DISPLAY=$root_display "$vorn" --root $vorn_args >/dev/null 2>&1 &
hack_vorn=$!
pids+=("$hack_vorn")
sleep "$warmup"

ticks() {  # user + system clock ticks of a process
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
hwm_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

hz=$(getconf CLK_TCK)
for p in "$saver" "$hack_vorn" "$peer" "$xvfb_full" "$xvfb_root"; do
  kill -0 "$p" 2>/dev/null || { echo "a program ended early (pid $p)" >&2; exit 1; }
done
v0=$(ticks "$saver") r0=$(ticks "$hack_vorn") p0=$(ticks "$peer")
x0=$(ticks "$xvfb_full") y0=$(ticks "$xvfb_root")
t0=$(date +%s%N)
sleep "$seconds"
v1=$(ticks "$saver") r1=$(ticks "$hack_vorn") p1=$(ticks "$peer")
x1=$(ticks "$xvfb_full") y1=$(ticks "$xvfb_root")
t1=$(date +%s%N)

awk -v v=$((v1 - v0)) -v r=$((r1 - r0)) -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v y=$((y1 - y0)) \
  -v hz="$hz" -v ns=$((t1 - t0)) -v vm="$(hwm_mb "$saver")" -v rm="$(hwm_mb "$hack_vorn")" \
  -v pm="$(hwm_mb "$peer")" -v hack="$(basename "$hack")" -v screen="$screen" 'BEGIN {
  s = ns / 1e9
  vs = 100 * v / hz / s; rs = 100 * r / hz / s; ps = 100 * p / hz / s
  xs = 100 * x / hz / s; ys = 100 * y / hz / s
  printf "screen %s, %.1f s measured\n", screen, s
  printf "%-12s %6.2f %% of a core   peak RSS %6.1f MB\n", "vorn /s", vs, vm
  printf "%-12s %6.2f %% of a core   peak RSS %6.1f MB\n", "vorn --root", rs, rm
  printf "%-12s %6.2f %% of a core   peak RSS %6.1f MB\n", hack, ps, pm
  printf "X server /s %6.2f %% of a core (vorn /s and %s together)\n", xs, hack
  printf "X server --root %6.2f %% of a core (vorn --root alone)\n", ys
  if (ps > 0) {
    printf "ratio vorn /s / %s: %.2f\n", hack, vs / ps
    printf "ratio vorn --root / %s: %.2f\n", hack, rs / ps
  } else {
    printf "ratio: (the peer used no measurable time)\n"
  }
}'
