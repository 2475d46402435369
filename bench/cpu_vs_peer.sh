#!/usr/bin/env bash
# Runs `vorn /s` and an xscreensaver 2D hack side by side in one Xvfb for a fixed time and
# prints the share of one core each used, the X server's share, their ratio and the peak
# resident memory of each. CPU is read from /proc/<pid>/stat (user + system time) over the
# measured window, after a warm-up, so start-up costs are left out.
#
#   bench/cpu_vs_peer.sh [VORN] [options]
#     --seconds N     measured time (default 30)
#     --warmup N      seconds before measuring (default 5)
#     --screen WxH    Xvfb screen size (default 1920x1080)
#     --hack PATH     the peer hack (default /usr/libexec/xscreensaver/popsquares)
#     --vorn-args "A" extra arguments for vorn after /s (e.g. "--speed 9", "--zoom fill")
#     --runs N        measure N times, each in a fresh Xvfb, and end with the medians
#
# VORN defaults to build/release/src/platform/x11/vorn. The peer draws on the root window
# (-root), under vorn's full-screen window: its own CPU is what it costs, while the server's
# share is the two programs' together.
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
  echo "-- medians of $runs runs"
  echo "vorn $(median '^vorn ' 2) %, $(basename "$hack") $(median "^$(basename "$hack") " 2) %," \
    "X server $(median '^X server' 3) %, ratio $(median '^ratio' 5)," \
    "vorn peak RSS $(median '^vorn ' 9) MB"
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

Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb=$!
pids+=("$xvfb")
for ((i = 0; i < 100; i++)); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(head -n1 "$work/display")
for ((i = 0; i < 100; i++)); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# Settings at their defaults (speed 5, black background, no sound) in a home of its own.
export HOME=$work/home
mkdir -p "$HOME"
unset XDG_CONFIG_HOME

"$hack" -root >/dev/null 2>&1 &
peer=$!
pids+=("$peer")
# shellcheck disable=SC2086
"$vorn" /s $vorn_args >/dev/null 2>&1 &
saver=$!
pids+=("$saver")
sleep "$warmup"

ticks() {  # user + system clock ticks of a process
  awk '{ print $14 + $15 }' "/proc/$1/stat"
}
hwm_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }

hz=$(getconf CLK_TCK)
for p in "$saver" "$peer" "$xvfb"; do
  kill -0 "$p" 2>/dev/null || { echo "a program ended early (pid $p)" >&2; exit 1; }
done
v0=$(ticks "$saver") p0=$(ticks "$peer") x0=$(ticks "$xvfb")
t0=$(date +%s%N)
sleep "$seconds"
v1=$(ticks "$saver") p1=$(ticks "$peer") x1=$(ticks "$xvfb")
t1=$(date +%s%N)

awk -v v=$((v1 - v0)) -v p=$((p1 - p0)) -v x=$((x1 - x0)) -v hz="$hz" \
  -v ns=$((t1 - t0)) -v vm="$(hwm_mb "$saver")" -v pm="$(hwm_mb "$peer")" \
  -v hack="$(basename "$hack")" -v screen="$screen" 'BEGIN {
  s = ns / 1e9
  vs = 100 * v / hz / s; ps = 100 * p / hz / s; xs = 100 * x / hz / s
  printf "screen %s, %.1f s measured\n", screen, s
  printf "%-12s %6.2f %% of a core   peak RSS %6.1f MB\n", "vorn", vs, vm
  printf "%-12s %6.2f %% of a core   peak RSS %6.1f MB\n", hack, ps, pm
  printf "%-12s %6.2f %% of a core (both clients together)\n", "X server", xs
  if (ps > 0) printf "ratio vorn / %s: %.2f\n", hack, vs / ps
  else printf "ratio vorn / %s: (the peer used no measurable time)\n", hack
}'
