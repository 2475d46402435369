#!/usr/bin/env bash
# Runs the full-screen saver on Wayland and on X11 side by side, at the same size, for a
# fixed time, and prints the share of one core each client used, the compositor's and the X
# server's, their ratio and the peak resident memory of each client. CPU is the scheduler's
# account of every thread (/proc/<pid>/task/*/schedstat) over the measured window, after a
# warm-up, so start-up costs are left out.
#
#   bench/wayland_vs_x11.sh [options]          (as root: the programs run as user vorn-wl)
#     --seconds N        measured time (default 30)
#     --warmup N         seconds before measuring (default 5)
#     --screen WxH       size of both screens (default 1920x1080)
#     --runs N           measure N times, each with fresh servers, and end with the medians
#     --vorn PATH        the vorn program (default build/release/src/platform/x11/vorn)
#     --vorn-wayland P   the Wayland saver vorn starts, staged beside vorn (default: the
#                        vorn-wayland beside vorn or in the build tree's wayland folder)
#     --vorn-args "A"    extra arguments for both savers after /s (e.g. "--speed 9")
#     --wayland-cmd "C"  the Wayland client instead of "vorn /s --backend wayland"
#     --x11-cmd "C"      the X11 client instead of "vorn /s --backend x11"
#     --stage FILE       another program to stage for these commands (repeatable)
#     --shots DIR        after measuring, save both screens there (wayland.png, x11.png)
#
# The Wayland client is a client of headless Weston with its GL renderer (--use-gl, software
# GL here), which uploads a client's shared-memory buffer and lets it go at once, as desktop
# compositors do; Sway's headless backend keeps the buffer, and a GTK client then copies its
# whole window into a new buffer on every frame, which would be measured as the client's own
# cost. Weston has no layer shell, so the saver runs there as its full-screen window; the
# drawing is the same. The X11 client runs on Xvfb at the same size, with no WAYLAND_DISPLAY.
# Both start with settings at their defaults (speed 5, black background, no sound).
#
# A client's CPU and memory are those of its whole process group, so a launcher that starts
# the real program as a child is counted with it; peak RSS is the largest in the group. The
# compositor's share includes its shell helpers (weston-desktop-shell, weston-keyboard).
#
# A stand-in client measures the set-up itself, e.g.
#   bench/wayland_vs_x11.sh --stage build/dev/tests/platform/wayland/wl_input_fixture \
#     --wayland-cmd "wl_input_fixture --animate 20"
# Programs named in the commands are looked up in the staged folder first.
set -euo pipefail

root_dir=$(cd "$(dirname "$0")/.." && pwd)
vorn=$root_dir/build/release/src/platform/x11/vorn
vorn_wayland=""
seconds=30
warmup=5
screen=1920x1080
runs=1
vorn_args=""
wayland_cmd=""
x11_cmd=""
stage=()
shots=""
args=("$@")
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --screen) screen=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --vorn) vorn=$2; shift 2 ;;
    --vorn-wayland) vorn_wayland=$2; shift 2 ;;
    --vorn-args) vorn_args=$2; shift 2 ;;
    --wayland-cmd) wayland_cmd=$2; shift 2 ;;
    --x11-cmd) x11_cmd=$2; shift 2 ;;
    --stage) stage+=("$2"); shift 2 ;;
    --shots) shots=$(mkdir -p "$2" && cd "$2" && pwd); shift 2 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
[[ $screen =~ ^[0-9]+x[0-9]+$ ]] || { echo "--screen wants WIDTHxHEIGHT" >&2; exit 2; }
[ "$(id -u)" -eq 0 ] || { echo "run as root: the programs run as an unprivileged user" >&2; exit 2; }
[ -x "$vorn" ] || { echo "no vorn at $vorn (build the release preset first)" >&2; exit 2; }
if [ -z "$vorn_wayland" ]; then
  # Beside vorn (where vorn looks first), else in the build tree's wayland folder.
  for vorn_wayland in "$(dirname "$(readlink -f "$vorn")")/vorn-wayland" \
    "$(dirname "$(dirname "$(readlink -f "$vorn")")")/wayland/vorn-wayland" ""; do
    [ -z "$vorn_wayland" ] || [ -x "$vorn_wayland" ] && break
  done
fi
wayland_cmd=${wayland_cmd:-vorn /s --backend wayland $vorn_args}
x11_cmd=${x11_cmd:-vorn /s --backend x11 $vorn_args}

# The targets: the Wayland client's CPU at most 1.2 times the X11 client's, its peak RSS at
# most 48 MB (a bare GTK 3 layer-shell window takes about 33 MB).
goals() {  # RATIO RSS_MB
  awk -v r="$1" -v m="$2" 'BEGIN {
    if (r !~ /^[0-9.]+$/) r = "(none)"
    printf "goals: CPU ratio %s <= 1.2 %s; peak RSS %s MB <= 48 %s\n", r,
      (r != "(none)" && r + 0 <= 1.2) ? "met" : "NOT met", m, (m + 0 <= 48) ? "met" : "NOT met" }'
}

if [ "$runs" -gt 1 ]; then
  # Each run on its own; the machine's load changes between runs, so the medians (and the
  # ratio within each run) say more than any single figure.
  all=$(mktemp /tmp/vorn-wayland-runs.XXXXXX)
  trap 'rm -f "$all"' EXIT
  one=()
  for ((i = 0; i < ${#args[@]}; i++)); do
    case ${args[i]} in
      --runs) i=$((i + 1)) ;;
      *) one+=("${args[i]}") ;;
    esac
  done
  for ((run = 1; run <= runs; run++)); do
    echo "-- run $run of $runs"
    "$0" "${one[@]}" | tee -a "$all"
  done
  median() { grep -E "$1" "$all" | awk "{ print \$$2 }" | sort -g | awk '{ v[NR] = $1 }
    END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  echo "-- medians of $runs runs"
  echo "Wayland client $(median '^Wayland client' 3) %, peak RSS $(median '^Wayland client' 10) MB;" \
    "X11 client $(median '^X11 client' 3) %, peak RSS $(median '^X11 client' 10) MB"
  echo "Weston $(median '^Weston' 2) %, X server $(median '^X server' 3) %," \
    "ratio Wayland / X11 $(median '^ratio' 5)"
  goals "$(median '^ratio' 5)" "$(median '^Wayland client' 10)"
  exit 0
fi

# shellcheck source=../tests/platform/wayland/wayland_lib.sh
source "$root_dir/tests/platform/wayland/wayland_lib.sh"
wl_setup
wl_stage "$vorn" ${vorn_wayland:+"$vorn_wayland"} ${stage[@]+"${stage[@]}"}

# Words of a command, the program looked up among the staged ones first.
x11_words=() wayland_words=()
command_words() {
  local -n out=$1
  read -r -a out <<<"$2"
  [ -x "$WL_BIN/${out[0]}" ] && out[0]=$WL_BIN/${out[0]}
  return 0
}

# The X11 side first, while no compositor runs: its programs get no WAYLAND_DISPLAY.
wl_start_xvfb "$screen"
xvfb=$WL_XVFB_PID x_display=$WL_XVFB_DISPLAY
command_words x11_words "$x11_cmd"
wl_spawn DISPLAY="$x_display" "${x11_words[@]}"
x11_client=$WL_PID x11_log=$WL_LOG

wl_start_weston "$screen" --use-gl
weston=$WL_WESTON_PID
command_words wayland_words "$wayland_cmd"
wl_spawn "${wayland_words[@]}"
wayland_client=$WL_PID wayland_log=$WL_LOG
sleep "$warmup"

# Time on a CPU, in nanoseconds, of every thread of every process of each group given, read
# from the scheduler's own account (schedstat) in one pass so that all are read at nearly the
# same moment: "PGID NS" lines. The clock ticks of /proc/<pid>/stat are samples of 10 ms, which
# at half a percent of a core over 20 s is ten of them, too coarse to compare two savers by;
# a thread that ends while measured takes its time with it, which in a running saver none does.
group_ns() {
  local pid tid pgid ns line
  declare -A total=()
  for pgid in "$@"; do total[$pgid]=0; done
  for pid in /proc/[0-9]*; do
    line=$(cat "$pid/stat" 2>/dev/null) || continue
    # The name (field 2) may hold spaces: fields are counted after its closing parenthesis.
    read -r _ _ _ pgid _ <<<"${line##*) }"
    [ -n "${total[$pgid]+set}" ] || continue
    for tid in "$pid"/task/*/schedstat; do
      read -r ns _ <"$tid" 2>/dev/null || continue
      total[$pgid]=$((total[$pgid] + ns))
    done
  done
  for pgid in "$@"; do echo "$pgid ${total[$pgid]}"; done
}
# The largest peak resident memory in a group, in MB, and the names of its programs.
group_hwm() {
  local pid hwm=0 names=""
  for pid in $(pgrep -g "$1"); do
    names+="${names:+,}$(cat "/proc/$pid/comm" 2>/dev/null)"
    hwm=$(awk -v h="$hwm" '/VmHWM/ { h = ($2 > h) ? $2 : h } END { print h }' \
      "/proc/$pid/status" 2>/dev/null || echo "$hwm")
  done
  awk -v h="$hwm" -v n="$names" 'BEGIN { printf "%.1f %s", h / 1024, n }'
}

alive() {
  local what pid
  for what in "Wayland client:$wayland_client:$wayland_log" "X11 client:$x11_client:$x11_log" \
    "Weston:$weston:" "Xvfb:$xvfb:"; do
    pid=$(cut -d: -f2 <<<"$what")
    if ! wl_running "$pid"; then
      echo "the ${what%%:*} ended early; its output:" >&2
      cat "$(cut -d: -f3 <<<"$what")" >&2 2>/dev/null || true
      exit 1
    fi
  done
}

alive
t0=$(date +%s%N)
read -r w0 c0 s0 x0 < <(group_ns "$wayland_client" "$x11_client" "$weston" "$xvfb" |
  awk '{ printf "%s ", $2 } END { print "" }')
sleep "$seconds"
t1=$(date +%s%N)
read -r w1 c1 s1 x1 < <(group_ns "$wayland_client" "$x11_client" "$weston" "$xvfb" |
  awk '{ printf "%s ", $2 } END { print "" }')
alive
if [ -n "$shots" ]; then
  wl_weston_shot "$shots/wayland.png" || true
  if wl_as_user env DISPLAY="$x_display" xwd -root -silent >"$WL_WORK/x11.xwd"; then
    convert "xwd:$WL_WORK/x11.xwd" "$shots/x11.png" || true
  fi
fi
read -r wm wn <<<"$(group_hwm "$wayland_client")"
read -r cm cn <<<"$(group_hwm "$x11_client")"

awk -v w=$((w1 - w0)) -v c=$((c1 - c0)) -v s=$((s1 - s0)) -v x=$((x1 - x0)) \
  -v ns=$((t1 - t0)) -v wm="$wm" -v cm="$cm" -v wn="$wn" -v cn="$cn" -v screen="$screen" 'BEGIN {
  t = ns / 1e9
  ws = 100 * w / ns; cs = 100 * c / ns; ss = 100 * s / ns; xs = 100 * x / ns
  printf "screen %s, %.1f s measured\n", screen, t
  printf "Wayland client %6.2f %% of a core   peak RSS %6.1f MB   (%s)\n", ws, wm, wn
  printf "X11 client     %6.2f %% of a core   peak RSS %6.1f MB   (%s)\n", cs, cm, cn
  printf "Weston         %6.2f %% of a core (GL renderer, software; with its shell)\n", ss
  printf "X server       %6.2f %% of a core (Xvfb)\n", xs
  if (cs > 0) printf "ratio Wayland / X11: %.2f\n", ws / cs
  else printf "ratio Wayland / X11: (the X11 client used no measurable time)\n"
}' | tee "$WL_WORK/figures"
goals "$(awk '/^ratio/ { print $5 }' "$WL_WORK/figures")" "$wm"
