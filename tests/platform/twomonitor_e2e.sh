#!/usr/bin/env bash
# Two monitors side by side: the full-screen saver darkens both and plays on the primary one.
# Runs an Xorg with the dummy video driver split into two RandR outputs (Xvfb cannot show
# side-by-side monitors to every client), paints the root so that a covered monitor tells
# itself from an uncovered one, and reads the pixels back with x11_probe.
#
#   twomonitor_e2e.sh VORN X11_PROBE ASSET_DIR [VORN_SCR]
#
# VORN_SCR given: the same checks for vorn.scr under Wine (a Wine prefix of its own).
# Needs root (Xorg), xserver-xorg-core, xserver-xorg-video-dummy, x11-xserver-utils (xsetroot,
# xrandr), xdotool, xwd and ImageMagick (screenshots kept for a look). Without root the run is
# skipped with a note.
#
# Layouts: A) the primary 1024 x 768 at (0, 0), a 1280 x 1024 monitor right of it;
#          B) the same monitors with the second one left of the primary and higher, so the
#             primary lies at (1280, 256) of the root and Windows sees a negative origin.
set -uo pipefail

VORN=$(readlink -f "$1")
PROBE=$(readlink -f "$2")
ASSETS=$(readlink -f "$3")
SCR=${4:+$(readlink -f "$4")}
BACKGROUND_BMP=$ASSETS/background.bmp
WORK=$(mktemp -d /tmp/vorn-twomon.XXXXXX)
chmod 755 "$WORK"
SHOTS=${VORN_E2E_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
ROOT_COLOUR=3050a0
failures=0
PIDS=()

pass() { printf '  ok    %s\n' "$*"; }
fail() {
  printf '  FAIL  %s\n' "$*"
  failures=$((failures + 1))
}
check() {
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
section() { printf '\n== %s\n' "$*"; }

source "$(dirname "$0")/../../scripts/skip.sh"
if [ "$(id -u)" != 0 ]; then
  vorn_skip "two monitors (Xorg dummy driver)" "Xorg with the dummy driver needs root"
  exit 0
fi

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  [ -n "${WINEPREFIX:-}" ] && WINEPREFIX=$WINEPREFIX wineserver -k 2>/dev/null
  wait 2>/dev/null
  [ -n "${VORN_E2E_KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

cat >"$WORK/twomon.conf" <<'EOF'
Section "ServerFlags"
  Option "AutoAddDevices" "false"
  Option "AutoAddGPU" "false"
  Option "DontVTSwitch" "true"
EndSection
Section "Device"
  Identifier "D0"
  Driver "dummy"
  VideoRam 65536
  Option "Monitor-DUMMY0" "M0"
  Option "Monitor-DUMMY1" "M1"
EndSection
Section "Monitor"
  Identifier "M0"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1024x768" 63.50 1024 1072 1176 1328 768 771 775 798 -hsync +vsync
  Option "PreferredMode" "1024x768"
  Option "Position" "0 0"
  Option "Primary" "true"
EndSection
Section "Monitor"
  Identifier "M1"
  HorizSync 5.0-1000.0
  VertRefresh 5.0-200.0
  Modeline "1280x1024" 109.00 1280 1368 1496 1712 1024 1027 1034 1063 -hsync +vsync
  Option "PreferredMode" "1280x1024"
  Option "Position" "1024 0"
  Option "Enable" "true"
EndSection
Section "Screen"
  Identifier "S0"
  Device "D0"
  Monitor "M0"
  DefaultDepth 24
  SubSection "Display"
    Depth 24
    Modes "1024x768" "1280x1024"
    Virtual 2304 1024
  EndSubSection
EndSection
EOF

# A display number nobody uses: others on this machine may run an Xorg or Xvfb too.
start_xorg() {
  local n i
  for ((i = 0; i < 50; i++)); do
    n=$((90 + RANDOM % 400))
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] || break
  done
  Xorg ":$n" -config "$WORK/twomon.conf" -noreset -nolisten tcp -logfile "$WORK/xorg.log" \
    >"$WORK/xorg.out" 2>&1 &
  XORG_PID=$!
  PIDS+=("$XORG_PID")
  export DISPLAY=:$n
  for ((i = 0; i < 200; i++)); do
    xdpyinfo >/dev/null 2>&1 && return 0
    kill -0 "$XORG_PID" 2>/dev/null || break
    sleep 0.1
  done
  echo "Xorg with the dummy driver did not start (log: $WORK/xorg.log)" >&2
  tail -n 20 "$WORK/xorg.log" >&2
  exit 1
}

probe_value() {
  local key=$1
  shift
  "$PROBE" "$@" 2>/dev/null | tr ' ' '\n' | sed -n "s/^$key=//p"
}
at_least() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v >= t) }'; }
ROOT_ID() { xwininfo -root | awk '/Window id:/ {print $4}'; }
shot() { xwd -silent -root 2>/dev/null | convert xwd:- "png:$SHOTS/$1.png" 2>/dev/null || true; }

# wait_match X Y: waits up to 90 s until the root shows the built-in background at (X, Y) in
# at least 80 % of its pixels (the actors cover the rest). Prints the last share seen.
wait_match() {
  local v=0 i
  for ((i = 0; i < 450; i++)); do
    v=$(probe_value match match "$ROOT" "$1" "$2" "$BACKGROUND_BMP")
    at_least "${v:-0}" 0.8 && break
    sleep 0.2
  done
  echo "${v:-0}"
}

# Pixels of the root colour left in a rectangle: "X Y W H" -> count.
root_colour_in() { probe_value count count "$ROOT" "$ROOT_COLOUR" "$@"; }

# The checks of one run: the playfield at (FIELD_X, FIELD_Y) of the root, everything else of
# both monitors black. SECOND is the second monitor's "X Y W H".
check_layout() {
  local name=$1 field_x=$2 field_y=$3 second=$4 v
  v=$(wait_match "$field_x" "$field_y")
  shot "$name"
  check "$name: the playfield is in the middle of the primary at ($field_x, $field_y): $v" \
    at_least "$v" 0.8
  check "$name: black all around it, on both monitors" \
    test "$(probe_value outside outside "$ROOT" "$field_x" "$field_y" 800 600)" = 0
  # shellcheck disable=SC2086
  check "$name: the second monitor is covered (no root colour left)" \
    test "$(root_colour_in $second)" = 0
}

wait_gone() {  # wait_gone PID SECONDS
  local i
  for ((i = 0; i < $2 * 10; i++)); do
    kill -0 "$1" 2>/dev/null || return 0
    sleep 0.1
  done
  return 1
}

# ---------------------------------------------------------------------------------------
start_xorg
ROOT=$(ROOT_ID)
section "The server shows two monitors ($DISPLAY)"
xrandr --listmonitors | sed 's/^/  /'
check "two monitors, the 1024 x 768 one primary at (0, 0)" \
  bash -c "xrandr --listmonitors | grep -q 'Monitors: 2' &&
           xrandr --listmonitors | grep -Eq '\\*[^ ]* 1024/[0-9]+x768/[0-9]+\\+0\\+0'"

HOME=$WORK/home
mkdir -p "$HOME"
export HOME
unset XDG_CONFIG_HOME

run_x11() {  # run_x11 NAME FIELD_X FIELD_Y SECOND CLICK_X CLICK_Y
  xsetroot -solid "#$ROOT_COLOUR"
  "$VORN" /s --background default >"$WORK/vorn.out" 2>&1 &
  local pid=$!
  PIDS+=("$pid")
  check_layout "$1" "$2" "$3" "$4"
  # Input on the second monitor counts as much as on the primary.
  xdotool mousemove "$5" "$6" click 1
  check "$1: a click on the second monitor ends it" wait_gone "$pid" 5
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
}

# Layout B: the second monitor left of the primary and 256 pixels higher.
layout_b() { xrandr --output DUMMY1 --pos 0x0 --output DUMMY0 --pos 1280x256 --primary; }
layout_a() { xrandr --output DUMMY0 --pos 0x0 --primary --output DUMMY1 --pos 1024x0; }

section "vorn /s (X11)"
run_x11 x11_right 112 84 "1024 0 1280 1024" 1600 500
layout_b
run_x11 x11_left 1392 340 "0 0 1280 1024" 600 500
layout_a

section "vorn /s (X11), desktop background: the primary monitor's picture"
# The primary shows the root colour, the second monitor a red window: the playfield must
# show the primary's colour only, not the whole root squeezed in.
xsetroot -solid "#$ROOT_COLOUR"
"$PROBE" window 1280 1024 ff0000 >"$WORK/red.id" &
RED_PID=$!
PIDS+=("$RED_PID")
for ((i = 0; i < 100; i++)); do [ -s "$WORK/red.id" ] && break; sleep 0.1; done
xdotool windowmove "$(head -n1 "$WORK/red.id")" 1024 0
sleep 0.5
"$VORN" /s --background desktop >"$WORK/vorn.out" 2>&1 &
pid=$!
PIDS+=("$pid")
blue=0
for ((i = 0; i < 150; i++)); do
  blue=$(root_colour_in 112 84 800 600)
  [ "${blue:-0}" -ge 300000 ] && break
  sleep 0.2
done
shot x11_desktop_background
red=$(probe_value count count "$ROOT" ff0000 112 84 800 600)
check "the playfield shows the primary's desktop ($blue pixels of its colour)" \
  test "${blue:-0}" -ge 300000
check "  ... and nothing of the second monitor ($red red pixels)" test "${red:-1}" = 0
xdotool key a
check "a key ends it" wait_gone "$pid" 5
kill -9 "$pid" 2>/dev/null
kill "$RED_PID" 2>/dev/null
wait "$RED_PID" 2>/dev/null

# ---------------------------------------------------------------------------------------
if [ -n "$SCR" ]; then
  section "vorn.scr /s (Wine)"
  WINEPREFIX=$(mktemp -d /tmp/vorn-wine-twomon.XXXXXX)
  export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  wineserver -p 60
  wineboot -i >/dev/null 2>&1 || true
  # No window manager: Wine places its windows itself.
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
  # The built-in background, so that the playfield is easy to find.
  wine reg add 'HKCU\Screen Vorn\Screen Saver' /v Type_Scrren /t REG_SZ /d 3 /f \
    >/dev/null 2>&1

  run_wine() {  # run_wine NAME FIELD_X FIELD_Y SECOND KEY
    xsetroot -solid "#$ROOT_COLOUR"
    wine "$SCR" /s </dev/null >"$WORK/scr.out" 2>&1 &
    local pid=$!
    PIDS+=("$pid")
    check_layout "$1" "$2" "$3" "$4"
    xdotool key a
    check "$1: a key ends it" wait_gone "$pid" 10
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
  }
  run_wine wine_right 112 84 "1024 0 1280 1024"
  layout_b
  run_wine wine_left 1392 340 "0 0 1280 1024"
  layout_a
fi

echo
if [ "$failures" -gt 0 ]; then
  echo "two-monitor tests: $failures failed (screenshots: $SHOTS)"
  exit 1
fi
echo "two-monitor tests: all passed"
