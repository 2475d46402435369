# shellcheck shell=bash disable=SC2034
# Headless Wayland sessions for end-to-end tests: sourced by the test scripts, run as root.
#
# Sway refuses to run as root, and a Wayland client must share the compositor's runtime
# folder, so every compositor and client here runs as an unprivileged user (vorn-wl, created
# when missing) with a private 0700 runtime folder of this run. A test reads like this:
#
#   source tests/platform/wayland/wayland_lib.sh
#   wl_setup                                   # user, folders, cleanup on exit
#   wl_stage "$VORN" "$VORN_WAYLAND" "$PROBE"   # copies into $WL_BIN, runnable by the user
#   wl_start_sway 1024x768+0+0 1280x1024+1024+0 # outputs HEADLESS-1, HEADLESS-2
#   wl_spawn "$WL_BIN/vorn" /s                 # background, as the user; pid in $WL_PID
#   wl_wait_log "$WL_LOG" 'ready' 10 || ...     # or wait for anything else
#   wl_shot "$SHOTS/game.png" HEADLESS-1        # grim, one output (or all without a name)
#   wl_key Escape                               # wtype -s 1000 -k Escape
#   wl_pointer move 300 0 6 click               # the virtual-pointer probe
#   wl_wait_exit "$pid" 5 && echo "ended with $WL_STATUS"
#
# Weston: wl_start_weston (headless: screenshots, no input) or wl_start_weston --x11 (on a
# private Xvfb, so that wl_key and wl_weston_xdotool reach its clients); wl_weston_shot.
# Idle: wl_start_swayidle 2 "$WL_BIN/vorn /s". Compositor control: wl_output_scale,
# wl_output_pos, wl_outputs, wl_output_rect, wl_swaymsg. Waiting: wl_wait_log,
# wl_wait_drawn, wl_wait_exit. Processes: wl_running, wl_stop, wl_group_pids (what swayidle
# started, say: other runs may use the same user, so look in the group, not by user).
# Reporting: wl_section, wl_check.
#
# Everything started through these functions is put in a process group of its own and is
# ended by wl_cleanup (run on exit, also when a test fails or is interrupted), which then
# removes this run's folders (WL_KEEP=1 keeps them for a look). Functions return non-zero
# on failure and print why on stderr; none of them exits the test.
#
# Variables a test may use:
#   WL_USER     the user (default vorn-wl; set before wl_setup to change it)
#   WL_WORK     this run's folder (root's, 0755): WL_BIN, WL_HOME, WL_SHOTS and logs inside
#   WL_BIN      staged programs (0755), runnable by the user
#   WL_HOME     the user's HOME for this run (fresh: settings at their defaults)
#   WL_RUN      XDG_RUNTIME_DIR (the user's, 0700)
#   WL_DISPLAY  WAYLAND_DISPLAY of the compositor started last (socket name in WL_RUN)
#   SWAYSOCK    Sway's IPC socket, once Sway runs
#   WL_SWAY_EMPTY  the colour ("r,g,b") of a Sway output with no client on it
#   WL_WESTON_X the Xvfb display under Weston started with --x11
#   WL_PID      pid of the program wl_spawn started last (also its process group)
#   WL_LOG      its stdout and stderr
#   WL_STATUS   exit status found by wl_wait_exit

WL_USER=${WL_USER:-vorn-wl}
WL_WORK=""
WL_PIDS=()
WL_SWAY_PID=""
WL_WESTON_PID=""
WL_DISPLAY=""
WL_SWAY_DISPLAY=""
WL_WESTON_DISPLAY=""
WL_WESTON_X=""
WL_WESTON_XVFB_PID=""
WL_BUS=""
WL_SYSBUS=""
WL_GNOME_PID=""
WL_GNOME_DISPLAY=""
WL_GNOME_INPUT_PID=""
WL_KWIN_PID=""
WL_KWIN_DISPLAY=""
SWAYSOCK=""
WL_PID=""
WL_LOG=""
WL_STATUS=""
# A bound on programs run in the foreground (grim, wtype, the pointer probe, swaymsg).
WL_FOREGROUND_BOUND=${WL_FOREGROUND_BOUND:-60}

_wl_err() { echo "wayland_lib: $*" >&2; }

# Reporting, as the other end-to-end scripts do: wl_check DESCRIPTION COMMAND... passes
# when the command succeeds; WL_FAILURES counts the failures (exit with it at the end).
WL_FAILURES=0
wl_section() { printf '\n== %s\n' "$*"; }
wl_pass() { printf '  ok    %s\n' "$*"; }
wl_fail() {
  printf '  FAIL  %s\n' "$*"
  WL_FAILURES=$((WL_FAILURES + 1))
}
wl_check() {
  local what=$1
  shift
  if "$@"; then wl_pass "$what"; else wl_fail "$what"; fi
}

# Creates the user when missing and this run's folders; installs wl_cleanup on exit.
wl_setup() {
  if [ "$(id -u)" -ne 0 ]; then
    _wl_err "the Wayland tests run as root (they start compositors as $WL_USER)"
    return 1
  fi
  # Another run may create the user at the same moment: it is there either way.
  id "$WL_USER" >/dev/null 2>&1 ||
    useradd --create-home --shell /usr/sbin/nologin "$WL_USER" 2>/dev/null ||
    id "$WL_USER" >/dev/null 2>&1 || { _wl_err "cannot create the user $WL_USER"; return 1; }
  WL_WORK=$(mktemp -d /tmp/vorn-wayland.XXXXXX) || return 1
  chmod 755 "$WL_WORK"
  WL_BIN=$WL_WORK/bin
  WL_HOME=$WL_WORK/home
  WL_RUN=$WL_WORK/run
  WL_SHOTS=$WL_WORK/shots
  WL_LOGS=$WL_WORK/logs
  mkdir -p "$WL_BIN" "$WL_HOME" "$WL_RUN" "$WL_SHOTS" "$WL_LOGS"
  chmod 755 "$WL_BIN" "$WL_LOGS"
  chown "$WL_USER:" "$WL_HOME" "$WL_RUN" "$WL_SHOTS" "$WL_LOGS"
  chmod 700 "$WL_HOME" "$WL_RUN" "$WL_SHOTS"
  trap wl_cleanup EXIT
  trap 'exit 130' INT
  trap 'exit 143' TERM
}

# Copies programs (or any files) into WL_BIN, mode 0755, under their own names: the build
# tree may lie in a folder the user cannot enter, and programs that look for a sibling
# (vorn for vorn-wayland) find it there too.
wl_stage() {
  local f
  for f in "$@"; do
    [ -f "$f" ] || { _wl_err "nothing to stage at $f"; return 1; }
    install -m 755 "$f" "$WL_BIN/$(basename "$f")" || return 1
  done
}

# A fresh, empty home for the programs started next (settings at their defaults).
wl_fresh_home() {
  WL_HOME=$(mktemp -d "$WL_WORK/home.XXXXXX") || return 1
  chown "$WL_USER:" "$WL_HOME"
  chmod 700 "$WL_HOME"
}

# The user's environment, in WL_ENV: nothing of root's (no DISPLAY, so clients see a Wayland
# session only), the session's variables, and any NAME=VALUE given before the command.
_wl_env() {
  WL_ENV=(env -i PATH=/usr/local/bin:/usr/bin:/bin:/usr/sbin:/sbin HOME="$WL_HOME"
    USER="$WL_USER" LOGNAME="$WL_USER" LANG=C.UTF-8 XDG_RUNTIME_DIR="$WL_RUN")
  [ -n "$WL_DISPLAY" ] && WL_ENV+=(WAYLAND_DISPLAY="$WL_DISPLAY")
  [ -n "$SWAYSOCK" ] && WL_ENV+=(SWAYSOCK="$SWAYSOCK")
  [ -n "$WL_BUS" ] && WL_ENV+=(DBUS_SESSION_BUS_ADDRESS="$WL_BUS")
  [ -n "$WL_SYSBUS" ] && WL_ENV+=(DBUS_SYSTEM_BUS_ADDRESS="$WL_SYSBUS")
  return 0
}

# _wl_exec DIR [WRAPPER...] -- [NAME=VALUE...] COMMAND...: replaces the (sub)shell with
# COMMAND as the user, run from DIR, through WRAPPER (timeout, setsid). setpriv, setsid and
# env execute what follows in place (no forked helper), so a pid is the program's own.
_wl_exec() {
  local dir=$1 wrap=()
  shift
  while [ "$1" != -- ]; do
    wrap+=("$1")
    shift
  done
  shift
  _wl_env
  cd "$dir" && exec setpriv --reuid="$WL_USER" --regid="$WL_USER" --init-groups "${wrap[@]}" \
    "${WL_ENV[@]}" "$@"
}

# wl_as_user [NAME=VALUE...] COMMAND...: runs a command as the user in the session, in the
# foreground, bounded by WL_FOREGROUND_BOUND seconds (status 124 when it ran out).
wl_as_user() {
  (_wl_exec "$WL_HOME" timeout -k 5 "$WL_FOREGROUND_BOUND" -- "$@")
}

# wl_spawn [NAME=VALUE...] COMMAND...: starts a command as the user in the background, in a
# process group of its own (ended by wl_cleanup or wl_stop). Sets WL_PID, and WL_LOG, the
# file that gets its stdout and stderr.
wl_spawn() {
  local name=program i
  for i in "$@"; do
    case $i in *=*) ;; *) name=$(basename "$i"); break ;; esac
  done
  WL_LOG=$(mktemp "$WL_LOGS/$name.XXXXXX.log")
  chmod 644 "$WL_LOG"
  # In a script without job control the background subshell is not a group leader, so
  # setsid makes it one in place: its pid is the group's id and the program's pid.
  (_wl_exec "$WL_HOME" setsid -- "$@") >"$WL_LOG" 2>&1 </dev/null &
  WL_PID=$!
  WL_PIDS+=("$WL_PID")
}

# Whether a process has ended (a zombie not yet reaped counts as ended).
_wl_gone() {
  local state
  state=$(awk '{ sub(/^.*\) /, ""); print $1 }' "/proc/$1/stat" 2>/dev/null) || return 0
  [ -z "$state" ] || [ "$state" = Z ]
}

# wl_wait_exit PID SECONDS: waits for a spawned program to end; sets WL_STATUS to its exit
# status (128+N for signal N). Fails when it still runs after SECONDS.
wl_wait_exit() {
  local pid=$1 bound=$2 i
  for ((i = 0; i < bound * 20; i++)); do
    if _wl_gone "$pid"; then
      if wait "$pid" 2>/dev/null; then WL_STATUS=0; else WL_STATUS=$?; fi
      return 0
    fi
    sleep 0.05
  done
  WL_STATUS=""
  return 1
}

# wl_running PID: whether a spawned program still runs.
wl_running() { ! _wl_gone "$1"; }

# wl_group_pids PGID [NAME]: the live processes of a process group (every program wl_spawn
# starts leads one), or those of them called NAME, one pid a line. Zombies are left out: a
# process whose parent went first is reaped by init, which may take its time.
wl_group_pids() {
  local pid
  for pid in $(pgrep -g "$1" ${2:+-x "$2"}); do
    _wl_gone "$pid" || echo "$pid"
  done
}

# Waits up to SECONDS for a process group to have no live process left.
_wl_group_empty() {
  local i
  for ((i = 0; i < $2 * 20; i++)); do
    [ -z "$(wl_group_pids "$1")" ] && return 0
    sleep 0.05
  done
  return 1
}

# wl_stop PID [SIGNAL]: ends a spawned program's whole group (SIGTERM, then SIGKILL after
# 3 s), reaps it and waits until nothing of the group is left (children of swayidle,
# Weston's shell helpers).
wl_stop() {
  local pid=$1 sig=${2:-TERM}
  [ -n "$pid" ] || return 0
  kill -"$sig" -- "-$pid" 2>/dev/null || true
  if ! wl_wait_exit "$pid" 3 || ! _wl_group_empty "$pid" 2; then
    kill -KILL -- "-$pid" 2>/dev/null || true
    wl_wait_exit "$pid" 3 || true
    _wl_group_empty "$pid" 3 || _wl_err "processes of group $pid outlived SIGKILL"
  fi
  return 0
}

# wl_wait_log FILE PATTERN SECONDS: waits until a line of FILE matches the extended regular
# expression PATTERN.
wl_wait_log() {
  local file=$1 pattern=$2 bound=$3 i
  for ((i = 0; i < bound * 20; i++)); do
    grep -qE -- "$pattern" "$file" 2>/dev/null && return 0
    sleep 0.05
  done
  return 1
}

# Waits for a socket named by a glob in the runtime folder; prints its name.
_wl_wait_socket() {
  local glob=$1 pid=$2 i s
  for ((i = 0; i < 200; i++)); do
    for s in "$WL_RUN"/$glob; do
      [ -S "$s" ] && { basename "$s"; return 0; }
    done
    _wl_gone "$pid" && return 1
    sleep 0.05
  done
  return 1
}

# wl_start_sway OUTPUT...: starts headless Sway (software renderer, no input devices) with
# one output per argument, each WIDTHxHEIGHT+X+Y; they are named HEADLESS-1, HEADLESS-2...
# in the order given. Sets WL_DISPLAY, WL_SWAY_DISPLAY, SWAYSOCK and WL_SWAY_PID.
wl_start_sway() {
  [ $# -ge 1 ] || { _wl_err "wl_start_sway needs at least one output"; return 1; }
  local conf=$WL_RUN/sway.conf n=0 spec
  {
    echo "xwayland disable"
    for spec in "$@"; do
      n=$((n + 1))
      if [[ ! $spec =~ ^([0-9]+)x([0-9]+)\+(-?[0-9]+)\+(-?[0-9]+)$ ]]; then
        _wl_err "bad output $spec (want WIDTHxHEIGHT+X+Y)"
        return 1
      fi
      echo "output HEADLESS-$n mode ${BASH_REMATCH[1]}x${BASH_REMATCH[2]}" \
        "position ${BASH_REMATCH[3]} ${BASH_REMATCH[4]}"
    done
  } >"$conf"
  chown "$WL_USER:" "$conf"
  WL_DISPLAY="" SWAYSOCK=""
  wl_spawn WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
    WLR_HEADLESS_OUTPUTS=$n sway -c "$conf"
  WL_SWAY_PID=$WL_PID
  local display
  display=$(_wl_wait_socket 'wayland-[0-9]' "$WL_SWAY_PID") || {
    _wl_err "Sway did not start; its log:"
    cat "$WL_LOG" >&2
    return 1
  }
  local sock
  sock=$(_wl_wait_socket "sway-ipc.*.$WL_SWAY_PID.sock" "$WL_SWAY_PID") || {
    _wl_err "Sway's IPC socket did not appear"
    return 1
  }
  WL_SWAY_DISPLAY=$display WL_DISPLAY=$display SWAYSOCK=$WL_RUN/$sock
  # Ready once it answers, with every output configured.
  local i
  for ((i = 0; i < 100; i++)); do
    [ "$(wl_outputs | wc -l)" -eq "$n" ] && break
    sleep 0.05
  done
  [ "$(wl_outputs | wc -l)" -eq "$n" ] || { _wl_err "Sway did not report its $n outputs"; return 1; }
  # What an output shows with no client on it.
  wl_shot "$WL_WORK/empty.png" HEADLESS-1 && WL_SWAY_EMPTY=$(_wl_flat_colour "$WL_WORK/empty.png")
  if [ -z "$WL_SWAY_EMPTY" ] || [ "$WL_SWAY_EMPTY" = mixed ]; then
    _wl_err "an output of Sway without clients is not one flat colour"
    return 1
  fi
}

# wl_stop_sway: ends Sway (clients lose their connection).
wl_stop_sway() {
  wl_stop "$WL_SWAY_PID"
  [ "$WL_DISPLAY" = "$WL_SWAY_DISPLAY" ] && WL_DISPLAY=""
  WL_SWAY_PID="" WL_SWAY_DISPLAY="" SWAYSOCK=""
}

# wl_swaymsg ARGS...: swaymsg in the session.
wl_swaymsg() { wl_as_user swaymsg "$@"; }

# wl_outputs: the names of Sway's active outputs, one a line, in the compositor's order.
wl_outputs() { wl_swaymsg -r -t get_outputs 2>/dev/null | jq -r '.[] | select(.active) | .name'; }

# wl_output_rect NAME: the output's place and logical size: "X Y WIDTH HEIGHT".
wl_output_rect() {
  wl_swaymsg -r -t get_outputs | jq -r --arg n "$1" \
    '.[] | select(.name == $n) | .rect | "\(.x) \(.y) \(.width) \(.height)"'
}

# wl_layout_size: the bounding box of all outputs, logical pixels: "WIDTH HEIGHT".
wl_layout_size() {
  wl_swaymsg -r -t get_outputs | jq -r '[.[] | select(.active) | .rect] |
    "\((map(.x + .width) | max) - (map(.x) | min)) \((map(.y + .height) | max) - (map(.y) | min))"'
}

# wl_output_scale NAME SCALE: sets an output's scale (2 for HiDPI).
wl_output_scale() { wl_swaymsg output "$1" scale "$2" >/dev/null; }

# wl_output_pos NAME X Y: moves an output in the layout.
wl_output_pos() { wl_swaymsg output "$1" pos "$2" "$3" >/dev/null; }

# wl_shot FILE [OUTPUT]: a PNG screenshot by grim, of one output (in its device pixels) or of
# the whole layout (places no output covers are transparent: white in a viewer). FILE is
# root's.
wl_shot() {
  local file=$1 output=${2:-}
  local tmp
  tmp=$WL_SHOTS/grim.$RANDOM.png
  if ! wl_as_user grim ${output:+-o "$output"} "$tmp"; then
    _wl_err "grim failed${output:+ on $output}"
    return 1
  fi
  mv "$tmp" "$file" && chown root: "$file" && chmod 644 "$file"
}

# wl_wait_drawn OUTPUT SECONDS [FILE]: waits until a client's surface shows on a Sway output,
# that is until grim no longer sees the empty output (one flat colour, WL_SWAY_EMPTY: Sway
# clears to a dark grey, so a surface painted black counts as drawn). The last picture is
# left in FILE when one is given.
wl_wait_drawn() {
  local output=$1 bound=$2 file=${3:-$WL_WORK/drawn.png} i look
  for ((i = 0; i < bound * 5; i++)); do
    if wl_shot "$file" "$output" 2>/dev/null; then
      look=$(_wl_flat_colour "$file" || true)
      [ -n "$look" ] && [ "$look" != "$WL_SWAY_EMPTY" ] && return 0
    fi
    sleep 0.2
  done
  return 1
}

# The colour of a picture that is one flat colour ("r,g,b"), "mixed" when it is not, nothing
# when it cannot be read.
_wl_flat_colour() {
  convert "$1" -alpha off -format '%[fx:standard_deviation] %[pixel:p{0,0}]' info: 2>/dev/null |
    awk '{ if ($1 > 0) print "mixed"; else { gsub(/^[a-z]+\(|\)$/, "", $2); print $2 } }'
}

# wl_key [KEY...]: presses and releases keys (default Escape; names as wtype and xdotool
# take them). Under Sway through a virtual keyboard: a client binds its keyboard only after
# the seat announces the new one, so wtype waits a second (-s 1000) before the first key;
# without the wait the key is often lost. Under Weston started with --x11, through Xvfb.
wl_key() {
  local args=() k
  if [ -n "$WL_DISPLAY" ] && [ "$WL_DISPLAY" = "$WL_WESTON_DISPLAY" ]; then
    [ -n "${WL_WESTON_X:-}" ] || {
      _wl_err "headless Weston has no keyboard (start it with wl_start_weston --x11)"
      return 1
    }
    wl_weston_xdotool key "${@:-Escape}"
    return
  fi
  for k in "${@:-Escape}"; do args+=(-k "$k"); done
  wl_as_user wtype -s 1000 "${args[@]}"
}

# wl_pointer ARGS...: runs the virtual-pointer probe (staged in WL_BIN as wl_pointer_probe),
# with the layout's extent for moveto: wl_pointer move 200 0 4 click
wl_pointer() {
  local probe=$WL_BIN/wl_pointer_probe
  [ -x "$probe" ] || { _wl_err "wl_pointer_probe is not staged"; return 1; }
  local extent=()
  if [ -n "$SWAYSOCK" ] && [ "$WL_DISPLAY" = "$WL_SWAY_DISPLAY" ]; then
    # shellcheck disable=SC2207
    extent=(--extent $(wl_layout_size))
  fi
  wl_as_user "$probe" "${extent[@]}" "$@"
}

# wl_start_weston [--x11] [WIDTHxHEIGHT] [WESTON-OPTION...]: starts Weston (desktop shell,
# no layer shell) with one output, 1024x768 by default, and --debug so that
# weston-screenshooter works. It renders with pixman unless --use-gl (software GL, which
# lets go of a client's buffer once uploaded, as desktop compositors do) is given; without
# either, headless Weston would not render at all and screenshots would be empty. Other
# options are passed on. Sets WL_DISPLAY, WL_WESTON_DISPLAY and WL_WESTON_PID.
#
# Headless Weston has no input devices and offers no virtual keyboard or pointer, so nothing
# can type into it. With --x11 it runs instead on its X11 backend, in a private Xvfb of the
# same size (WL_WESTON_X, run by the user), whose core keyboard and pointer it passes on to
# its clients: wl_key types there, and wl_weston_xdotool moves and clicks.
wl_start_weston() {
  local size=1024x768 x11=""
  if [ "${1:-}" = --x11 ]; then x11=1; shift; fi
  if [[ ${1:-} =~ ^[0-9]+x[0-9]+$ ]]; then size=$1; shift; fi
  case " $* " in
    *" --use-gl "* | *" --use-pixman "*) ;;
    *) set -- --use-pixman "$@" ;;
  esac
  local socket=weston-$RANDOM backend=headless env=() i
  WL_DISPLAY="" WL_WESTON_X=""
  if [ -n "$x11" ]; then
    wl_start_xvfb "$size" || return 1
    WL_WESTON_XVFB_PID=$WL_XVFB_PID WL_WESTON_X=$WL_XVFB_DISPLAY
    backend=x11 env=(DISPLAY="$WL_WESTON_X")
  fi
  wl_spawn "${env[@]}" weston --backend=$backend-backend.so --width="${size%x*}" \
    --height="${size#*x}" --socket="$socket" --idle-time=0 --debug "$@"
  WL_WESTON_PID=$WL_PID
  _wl_wait_socket "$socket" "$WL_WESTON_PID" >/dev/null || {
    _wl_err "Weston did not start; its log:"
    cat "$WL_LOG" >&2
    return 1
  }
  WL_WESTON_DISPLAY=$socket WL_DISPLAY=$socket
  # Ready once a client gets its globals.
  for ((i = 0; i < 100; i++)); do
    wl_as_user weston-info >/dev/null 2>&1 && return 0
    sleep 0.05
  done
  _wl_err "Weston does not answer"
  return 1
}

# wl_start_xvfb WIDTHxHEIGHT: starts an Xvfb as the user on a free display and waits until it
# takes connections. Sets WL_XVFB_DISPLAY (":N") and WL_XVFB_PID. -noreset: an X server
# resets when its last client leaves and refuses connections meanwhile, so a program that
# opens the display, closes it and opens it again (or the readiness check here, followed at
# once by a client) would fail now and then; a desktop's server always has other clients.
wl_start_xvfb() {
  local i n=""
  # -displayfd 1: the server picks a free display and prints its number on stdout.
  wl_spawn Xvfb -displayfd 1 -screen 0 "${1}x24" -nolisten tcp -noreset
  WL_XVFB_PID=$WL_PID WL_XVFB_DISPLAY=""
  for ((i = 0; i < 200; i++)); do
    n=$(grep -m1 -xE '[0-9]+' "$WL_LOG" || true)
    [ -n "$n" ] && break
    wl_running "$WL_XVFB_PID" || break
    sleep 0.05
  done
  [ -n "$n" ] || { _wl_err "Xvfb did not start"; return 1; }
  for ((i = 0; i < 100; i++)); do
    if wl_as_user env DISPLAY=":$n" xdpyinfo >/dev/null 2>&1; then
      WL_XVFB_DISPLAY=:$n
      return 0
    fi
    sleep 0.05
  done
  _wl_err "Xvfb :$n takes no connection"
  return 1
}

# wl_weston_xdotool ARGS...: xdotool on the Xvfb under Weston started with --x11, e.g.
# wl_weston_xdotool mousemove_relative 200 0 click 1
wl_weston_xdotool() {
  [ -n "${WL_WESTON_X:-}" ] || { _wl_err "Weston was not started with --x11"; return 1; }
  wl_as_user env DISPLAY="$WL_WESTON_X" xdotool "$@"
}

# wl_stop_weston: ends Weston.
wl_stop_weston() {
  wl_stop "$WL_WESTON_PID"
  [ -n "${WL_WESTON_XVFB_PID:-}" ] && wl_stop "$WL_WESTON_XVFB_PID"
  [ "$WL_DISPLAY" = "$WL_WESTON_DISPLAY" ] && WL_DISPLAY=""
  WL_WESTON_PID="" WL_WESTON_DISPLAY="" WL_WESTON_X="" WL_WESTON_XVFB_PID=""
}

# wl_use sway|weston|gnome|kwin: which running compositor the next commands talk to.
wl_use() {
  case $1 in
    sway) WL_DISPLAY=$WL_SWAY_DISPLAY ;;
    weston) WL_DISPLAY=$WL_WESTON_DISPLAY ;;
    gnome) WL_DISPLAY=$WL_GNOME_DISPLAY ;;
    kwin) WL_DISPLAY=$WL_KWIN_DISPLAY ;;
    *) _wl_err "wl_use sway|weston|gnome|kwin"; return 1 ;;
  esac
  [ -n "$WL_DISPLAY" ] || { _wl_err "$1 does not run"; return 1; }
}

# wl_weston_shot FILE: Weston's screenshot (weston-screenshooter, which --debug allows).
wl_weston_shot() {
  local file=$1 shot dir
  # It writes wayland-screenshot-<time>.png into its working folder: a new one each time.
  dir=$(mktemp -d "$WL_SHOTS/weston.XXXXXX") && chown "$WL_USER:" "$dir" || return 1
  (_wl_exec "$dir" timeout -k 5 "$WL_FOREGROUND_BOUND" -- weston-screenshooter) \
    >/dev/null 2>&1 || {
    _wl_err "weston-screenshooter failed"
    return 1
  }
  for shot in "$dir"/wayland-screenshot*.png; do
    [ -f "$shot" ] || { _wl_err "weston-screenshooter wrote nothing"; return 1; }
    mv "$shot" "$file" && chown root: "$file" && chmod 644 "$file"
    return
  done
}

# wl_start_swayidle SECONDS COMMAND: starts swayidle, which runs COMMAND (a shell command
# line, run as the user) after SECONDS without input. Sets WL_PID to swayidle's pid;
# whatever it starts stays in its process group and ends with it.
wl_start_swayidle() {
  wl_spawn swayidle -w timeout "$1" "$2"
}

# Pictures, for any compositor's screenshots. wl_playfield PICTURE X Y BMP: the share (0 ...
# 1) of the 800 x 600 playfield at X, Y that shows the picture BMP pixel for pixel (the
# built-in background; the game's sprites cover the rest, so a shown game gives 0.8 and more,
# one scaled, blurred or a pixel off far less). wl_at_least VALUE LIMIT compares such shares.
wl_playfield() {
  local ae
  ae=$(convert "$1" -alpha off -crop "800x600+$2+$3" +repage png:- |
    compare -metric AE png:- "$4" null: 2>&1)
  awk -v a="${ae:-480000}" 'BEGIN { printf "%.3f", 1 - a / 480000 }'
}
wl_at_least() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v >= t) }'; }

# The desktops' saver checks (GNOME Shell, KWin), for tests that set SHOTS (where pictures go)
# and BACKGROUND_BMP (the built-in background the saver is started with).
# wl_game_at PICTURE X Y: the playfield shows at X, Y.
wl_game_at() { wl_at_least "$(wl_playfield "$1" "$2" "$3" "$BACKGROUND_BMP")" 0.8; }
# wl_black_but_playfield PICTURE X Y: everything but the playfield at X, Y is black.
wl_black_but_playfield() {
  [ "$(convert "$1" -alpha off -fill black -draw "rectangle $2,$3 $(($2 + 799)),$(($3 + 599))" \
    -format '%[fx:maxima]' info:)" = 0 ]
}
# wl_start_saver SHOOTER X Y NAME ARGS...: starts `vorn /s ARGS` (SAVER, SAVER_LOG) and waits
# until the game shows at X, Y in pictures taken with SHOOTER FILE ($SHOTS/NAME.png).
wl_start_saver() {
  local shooter=$1 x=$2 y=$3 name=$4 i
  shift 4
  wl_spawn "$WL_BIN/vorn" /s --background default "$@"
  SAVER=$WL_PID SAVER_LOG=$WL_LOG
  for ((i = 0; i < 40; i++)); do
    sleep 0.25
    "$shooter" "$SHOTS/$name.png" 2>/dev/null || continue
    wl_game_at "$SHOTS/$name.png" "$x" "$y" && return 0
  done
  echo "  the saver did not show the game; its output:"
  sed 's/^/    /' "$SAVER_LOG"
  return 1
}
# wl_ends_with_zero DESCRIPTION: the saver ends with 0 within 5 s (else it is stopped).
wl_ends_with_zero() {
  if wl_wait_exit "$SAVER" 5 && [ "$WL_STATUS" = 0 ]; then
    wl_pass "$1"
  else
    wl_fail "$1 (status ${WL_STATUS:-still running}; log: $(tr '\n' ' ' <"$SAVER_LOG"))"
    wl_stop "$SAVER"
  fi
}
# wl_black PICTURE [GEOMETRY]: whether the picture (or its part WxH+X+Y) is all black.
wl_black() {
  [ "$(convert "$1" -alpha off ${2:+-crop "$2" +repage} -format '%[fx:maxima]' info:)" = 0 ]
}
# wl_group_has PGID NAME: whether a process called NAME (the first 15 letters of its file
# name) runs in a process group: what a watcher started, say.
wl_group_has() { [ -n "$(wl_group_pids "$1" "$2")" ]; }
# wl_wait_watched_saver SHOOTER WATCHER SECONDS NAME X Y: waits until the idle watcher
# WATCHER has started a saver that shows the game at X, Y of pictures taken with SHOOTER FILE
# ($SHOTS/NAME.png). Sets SAVER to the saver's pid.
wl_wait_watched_saver() {
  local shooter=$1 watcher=$2 seconds=$3 name=$4 x=$5 y=$6 i
  SAVER=""
  for ((i = 0; i < seconds * 4; i++)); do
    sleep 0.25
    SAVER=$(wl_group_pids "$watcher" vorn-wayland | head -n1)
    [ -n "$SAVER" ] || continue
    "$shooter" "$SHOTS/$name.png" 2>/dev/null || continue
    wl_game_at "$SHOTS/$name.png" "$x" "$y" && return 0
  done
  return 1
}
# wl_watched_saver_gone WATCHER SECONDS: waits until no saver runs in the watcher's group.
wl_watched_saver_gone() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    wl_group_has "$1" vorn-wayland || return 0
    sleep 0.1
  done
  return 1
}

# ---------------------------------------------------------------------------------------
# The desktops: GNOME Shell and KWin, each on a session bus of this run (WL_BUS), which every
# program started here then shares. The machine has no system bus; GNOME Shell needs one, so
# a second private bus stands in for it (WL_SYSBUS). Their helpers (desktop_bus.py, the
# fake-input client wl_fake_input) are staged in WL_BIN.

# wl_start_bus: the session bus and the stand-in system bus, once per run. Sets WL_BUS and
# WL_SYSBUS (addresses).
wl_start_bus() {
  [ -n "$WL_BUS" ] && return 0
  local name
  for name in bus sysbus; do
    wl_spawn dbus-daemon --session --nofork --address="unix:path=$WL_RUN/$name"
    _wl_wait_socket "$name" "$WL_PID" >/dev/null || { _wl_err "dbus-daemon did not start"; return 1; }
  done
  WL_BUS=unix:path=$WL_RUN/bus WL_SYSBUS=unix:path=$WL_RUN/sysbus
}

# wl_bus_has NAME: whether a name has an owner on the session bus.
wl_bus_has() {
  wl_as_user gdbus call --session --dest org.freedesktop.DBus --object-path /org/freedesktop/DBus \
    --method org.freedesktop.DBus.NameHasOwner "$1" 2>/dev/null | grep -q true
}

# wl_wait_bus NAME SECONDS: waits until a name has an owner on the session bus.
wl_wait_bus() {
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    wl_bus_has "$1" && return 0
    sleep 0.1
  done
  return 1
}

# wl_bus_helper ARGS...: starts desktop_bus.py (staged) with ARGS in the background and waits
# for its "ready"; WL_PID is its pid.
wl_bus_helper() {
  wl_spawn /usr/bin/python3 "$WL_BIN/desktop_bus.py" "$@"
  wl_wait_log "$WL_LOG" '^ready' 10 || { _wl_err "desktop_bus.py $1 is not ready:"; cat "$WL_LOG" >&2; return 1; }
}

# wl_start_gnome [--shield] WIDTHxHEIGHT...: starts GNOME Shell headless, one virtual monitor
# per size, and leaves the Activities overview it opens in. --shield first starts a display
# manager stand-in on the system bus, so that the shell makes its blanking and lock shield
# (org.gnome.ScreenSaver at /org/gnome/ScreenSaver, by the name org.gnome.Shell.ScreenShield);
# the shell also wants /run/systemd/seats, made for the run when the machine has none, and a
# session id (XDG_SESSION_ID; asked of logind, which is not there, it gives up). Input goes through wl_gnome_input. Sets WL_DISPLAY,
# WL_GNOME_DISPLAY and WL_GNOME_PID.
wl_start_gnome() {
  local shield="" monitors=() size i
  if [ "${1:-}" = --shield ]; then shield=1; shift; fi
  for size in "${@:-1024x768}"; do monitors+=(--virtual-monitor "$size"); done
  wl_start_bus || return 1
  if [ -n "$shield" ]; then
    if [ ! -e /run/systemd/seats ]; then
      mkdir -p /run/systemd/seats && WL_MADE_SEATS=1
    fi
    wl_bus_helper display-manager || return 1
  fi
  local socket=gnome-$RANDOM
  WL_DISPLAY=""
  wl_spawn XDG_SESSION_TYPE=wayland XDG_SESSION_ID=1 gnome-shell --headless --wayland --no-x11 "${monitors[@]}" \
    --wayland-display="$socket"
  WL_GNOME_PID=$WL_PID
  wl_wait_log "$WL_LOG" 'GNOME Shell started' 30 || {
    _wl_err "GNOME Shell did not start; its log:"
    tail -n 30 "$WL_LOG" >&2
    return 1
  }
  WL_GNOME_DISPLAY=$socket WL_DISPLAY=$socket
  wl_as_user gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive '<false>' \
    >/dev/null || { _wl_err "GNOME Shell does not leave its overview"; return 1; }
  # The overview's closing animation.
  sleep 1
}

# wl_gnome_input COMMAND...: "key NAME", "move DX DY", "click", "warm" through one
# RemoteDesktop session, kept open for the run (started and warmed up at the first call).
wl_gnome_input() {
  local fifo=$WL_RUN/gnome-input count
  if [ -z "$WL_GNOME_INPUT_PID" ] || ! wl_running "$WL_GNOME_INPUT_PID"; then
    rm -f "$fifo"
    mkfifo -m 600 "$fifo" && chown "$WL_USER:" "$fifo" || return 1
    wl_bus_helper input "$fifo" || return 1
    WL_GNOME_INPUT_PID=$WL_PID WL_GNOME_INPUT_LOG=$WL_LOG WL_GNOME_INPUT_COUNT=0
  fi
  echo "$*" >"$fifo"
  WL_GNOME_INPUT_COUNT=$((WL_GNOME_INPUT_COUNT + 1))
  wl_wait_log "$WL_GNOME_INPUT_LOG" "^done $WL_GNOME_INPUT_COUNT\$" 10
}

# wl_gnome_monitor CONNECTOR: "X Y WIDTH HEIGHT" of a GNOME monitor (Meta-0, Meta-1, ... in
# the order wl_start_gnome was given them; GNOME places them itself).
wl_gnome_monitor() {
  wl_as_user /usr/bin/python3 "$WL_BIN/desktop_bus.py" monitors | awk -v c="$1" '$1 == c { print $2, $3, $4, $5 }'
}

# wl_gnome_shot FILE: a screenshot of every monitor (gnome-screenshot, GNOME Shell's own).
wl_gnome_shot() {
  local dir tmp
  dir=$(mktemp -d "$WL_SHOTS/gnome.XXXXXX") && chown "$WL_USER:" "$dir" || return 1
  tmp=$dir/shot.png
  (_wl_exec "$dir" timeout -k 5 "$WL_FOREGROUND_BOUND" -- gnome-screenshot -f "$tmp") \
    >/dev/null 2>&1
  [ -s "$tmp" ] || { _wl_err "gnome-screenshot wrote nothing"; return 1; }
  mv "$tmp" "$1" && chown root: "$1" && chmod 644 "$1"
  rmdir "$dir" 2>/dev/null
  return 0
}

# wl_start_kwin [--fake-input] WIDTHxHEIGHT [OUTPUTS [SCALE]]: starts KWin (KDE Plasma's
# compositor) on its virtual backend, OUTPUTS outputs of that size (Virtual-0, Virtual-1, ...
# side by side; at SCALE each has that many times the size in device pixels), without its lock screen. /usr/bin/kwin_wayland carries a file capability that a
# container may be unable to grant, so a plain copy of it runs. --fake-input lets the
# fake-input client (wl_kwin_input) in. Sets WL_DISPLAY, WL_KWIN_DISPLAY and WL_KWIN_PID.
wl_start_kwin() {
  local env=(KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1) size count
  if [ "${1:-}" = --fake-input ]; then env+=(KWIN_WAYLAND_NO_PERMISSION_CHECKS=1); shift; fi
  size=${1:-1024x768} count=${2:-1}
  local scale=()
  [ -z "${3:-}" ] || scale=(--scale "$3")
  wl_start_bus || return 1
  [ -x "$WL_BIN/kwin_wayland" ] || install -m 755 /usr/bin/kwin_wayland "$WL_BIN/kwin_wayland"
  local socket=kwin-$RANDOM
  WL_DISPLAY=""
  wl_spawn "${env[@]}" QT_QPA_PLATFORM=wayland "$WL_BIN/kwin_wayland" --virtual \
    --width "${size%x*}" --height "${size#*x}" --output-count "$count" ${scale[@]+"${scale[@]}"} \
    --socket "$socket" \
    --no-lockscreen
  WL_KWIN_PID=$WL_PID
  _wl_wait_socket "$socket" "$WL_KWIN_PID" >/dev/null || {
    _wl_err "KWin did not start; its log:"
    tail -n 30 "$WL_LOG" >&2
    return 1
  }
  WL_KWIN_DISPLAY=$socket WL_DISPLAY=$socket
  wl_wait_bus org.kde.KWin 10 || { _wl_err "KWin is not on the bus"; return 1; }
}

# wl_kwin_input ARGS...: the fake-input client (staged as wl_fake_input): key CODE (Linux
# key code: 1 Escape, 30 a), move DX DY, moveto X Y, click, wait MS.
wl_kwin_input() {
  [ -x "$WL_BIN/wl_fake_input" ] || { _wl_err "wl_fake_input is not staged"; return 1; }
  wl_as_user "$WL_BIN/wl_fake_input" "$@"
}

# wl_kwin_shot FILE: the whole workspace through KWin's ScreenShot2 (raw pixels through a
# pipe, made a PNG by desktop_bus.py's helper and ImageMagick).
wl_kwin_shot() {
  local dir raw info
  dir=$(mktemp -d "$WL_SHOTS/kwin.XXXXXX") && chown "$WL_USER:" "$dir" || return 1
  info=$(wl_as_user /usr/bin/python3 "$WL_BIN/desktop_bus.py" kwin-shot "$dir/raw") || {
    _wl_err "KWin's screenshot failed: $info"
    return 1
  }
  # "WIDTH HEIGHT STRIDE"
  read -r w h stride <<<"$info"
  convert -size "$((stride / 4))x$h" -depth 8 "bgra:$dir/raw" -crop "${w}x$h+0+0" +repage \
    -alpha off "$1" || return 1
  rm -rf "$dir"
}

# wl_cleanup: ends every program started here (the clients first, the compositors last) and
# removes this run's folders. Runs on exit; safe to call more than once.
wl_cleanup() {
  set +e  # a script under set -e must still get through all of it
  local i pid
  for ((i = ${#WL_PIDS[@]} - 1; i >= 0; i--)); do
    pid=${WL_PIDS[i]}
    if wl_running "$pid" || [ -n "$(wl_group_pids "$pid")" ]; then wl_stop "$pid"; fi
  done
  wait 2>/dev/null
  WL_PIDS=()
  if [ -n "${WL_MADE_SEATS:-}" ]; then
    rmdir /run/systemd/seats 2>/dev/null
    WL_MADE_SEATS=""
  fi
  if [ -n "$WL_WORK" ] && [ -d "$WL_WORK" ] && [ -z "${WL_KEEP:-}" ]; then
    rm -rf "$WL_WORK"
  fi
}
