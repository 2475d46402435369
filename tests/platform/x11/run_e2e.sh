#!/usr/bin/env bash
# End-to-end tests of vorn on X11: the real program under Xvfb, driven with xdotool, its
# pixels read back with x11_probe, its sound captured through ALSA's file plugin, and a real
# xscreensaver running it as its only hack.
#
#   run_e2e.sh VORN X11_PROBE ASSET_DIR
#
# Needs: Xvfb, xdotool, xwininfo (x11-utils), xwd and ImageMagick's convert (screenshots kept
# for a look), xscreensaver, runuser and useradd (the xscreensaver test runs it as an
# unprivileged user, created when missing; skipped by name (scripts/skip.sh) when not root or
# without xscreensaver).
#
# Waiting is always for a condition with a generous bound, never a fixed sleep followed by a
# check, so a loaded machine makes the run slower, not red. Bounds on how fast the program
# ends are loose (a few seconds against frame periods of 5 to 150 ms) for the same reason.
set -uo pipefail
source "$(dirname "$0")/../../../scripts/skip.sh"

VORN=$(readlink -f "$1")
PROBE=$(readlink -f "$2")
ASSETS=$(readlink -f "$3")
BACKGROUND_BMP=$ASSETS/background.bmp
WORK=$(mktemp -d /tmp/vorn-x11-e2e.XXXXXX)
chmod 755 "$WORK"
SHOTS=${VORN_E2E_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
END_BOUND=3  # seconds within which the program must have ended

failures=0
PIDS=()

cleanup() {
  local pid
  for pid in "${PIDS[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  [ -n "${VORN_E2E_KEEP:-}" ] || rm -rf "$WORK"
}
trap cleanup EXIT

pass() { printf '  ok    %s\n' "$*"; }
fail() {
  printf '  FAIL  %s\n' "$*"
  failures=$((failures + 1))
}
check() {  # check DESCRIPTION COMMAND...: passes when the command succeeds
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}
section() { printf '\n== %s\n' "$*"; }

# Starts an Xvfb on a free display and exports DISPLAY. Extra arguments go to Xvfb.
start_xvfb() {
  local fdfile=$WORK/displayfd.$RANDOM
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp "$@" 3>"$fdfile" \
    >"$WORK/xvfb.log" 2>&1 &
  PIDS+=($!)
  XVFB_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  export DISPLAY=:$(head -n1 "$fdfile")
  for ((i = 0; i < 100; i++)); do
    xwininfo -root >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  exit 1
}

stop_xvfb() {
  kill "$XVFB_PID" 2>/dev/null
  wait "$XVFB_PID" 2>/dev/null
}

ROOT_ID() { xwininfo -root | awk '/Window id:/ {print $4}'; }

# A fresh home (settings at their defaults, no .asoundrc) for the next program started.
fresh_home() {
  HOME=$(mktemp -d "$WORK/home.XXXXXX")
  export HOME
  unset XDG_CONFIG_HOME
}

# Starts a test host window W x H [RRGGBB]; sets HOST_ID and HOST_PID.
start_host() {
  local out=$WORK/host.$RANDOM
  "$PROBE" window "$@" >"$out" &
  HOST_PID=$!
  PIDS+=($HOST_PID)
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$out" ] && break
    sleep 0.1
  done
  HOST_ID=$(head -n1 "$out")
}

stop_host() {
  kill "$HOST_PID" 2>/dev/null
  wait "$HOST_PID" 2>/dev/null
}

# Starts vorn with the given arguments; sets VORN_PID.
start_vorn() {
  "$VORN" "$@" >"$WORK/vorn.out" 2>"$WORK/vorn.err" &
  VORN_PID=$!
  PIDS+=($VORN_PID)
}

# wait_exit PID BOUND: waits up to BOUND seconds for PID (a child of this shell) to end; sets
# RC to its exit code, or to "running" when it has not ended. Not for $(...): a subshell
# cannot wait for this shell's children.
wait_exit() {
  local pid=$1 bound=$2 i
  RC=running
  for ((i = 0; i < bound * 20; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      RC=$?
      return
    fi
    sleep 0.05
  done
}

# ends_with_zero WHAT PID: the program ends within END_BOUND seconds with exit code 0.
ends_with_zero() {
  local what=$1 pid=$2 start
  start=$(date +%s%N)
  wait_exit "$pid" "$END_BOUND"
  if [ "$RC" = 0 ]; then
    pass "$what (in $((($(date +%s%N) - start) / 1000000)) ms)"
  else
    fail "$what (exit: $RC)"
    kill -9 "$pid" 2>/dev/null
  fi
}

# Field values of the probe's answer: probe_value KEY probe-arguments...
probe_value() {
  local key=$1
  shift
  "$PROBE" "$@" 2>/dev/null | tr ' ' '\n' | sed -n "s/^$key=//p"
}

# wait_match WINDOW X Y THRESHOLD: waits up to 20 s until the window shows the built-in
# background at (X, Y) in at least THRESHOLD of its pixels (the frame's actors cover the
# rest). Prints the last value seen.
wait_match() {
  local v="0" i
  for ((i = 0; i < 100; i++)); do
    v=$(probe_value match match "$1" "$2" "$3" "$BACKGROUND_BMP")
    awk -v v="${v:-0}" -v t="$4" 'BEGIN { exit !(v >= t) }' && break
    sleep 0.2
  done
  echo "${v:-0}"
}

at_least() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v >= t) }'; }
below() { awk -v v="$1" -v t="$2" 'BEGIN { exit !(v < t) }'; }

shot() {  # shot WINDOW NAME: keeps a PNG for a human to look at
  xwd -silent -id "$1" 2>/dev/null | convert xwd:- "png:$SHOTS/$2.png" 2>/dev/null || true
}

# Waits until two captures of WINDOW differ (frames keep coming); fails after 10 s.
frames_change() {
  local first next i
  first=$(probe_value digest digest "$1")
  for ((i = 0; i < 50; i++)); do
    sleep 0.2
    next=$(probe_value digest digest "$1")
    [ -n "$next" ] && [ "$next" != "$first" ] && return 0
  done
  return 1
}

# ---------------------------------------------------------------------------------------
section "Settings and command lines without a display"
(
  unset DISPLAY
  fresh_home
  out=$("$VORN" /c)
  rc=$?
  check "/c exits 0" test "$rc" = 0
  check "a fresh home gives the defaults" \
    grep -q "speed:      5" <<<"$out"
  check "  ... sound off" grep -q "sound:      off" <<<"$out"
  check "  ... black background" grep -q "background: 0, black" <<<"$out"
  check "  ... the file is under ~/.config" grep -qF "$HOME/.config/vorn/settings.ini" <<<"$out"
  check "no argument prints the same" test "$("$VORN")" = "$out"

  mkdir -p "$HOME/.config/vorn"
  printf '[Screen Saver]\nSpeed=7\nSB=1\nType_Scrren=2\nNameFile_Background=/pics/sky.bmp\n' \
    >"$HOME/.config/vorn/settings.ini"
  out=$("$VORN" /c)
  check "a written file reads back: speed" grep -q "speed:      7" <<<"$out"
  check "  ... sound on" grep -q "sound:      on" <<<"$out"
  check "  ... picture file" grep -qF "background: 2, picture file '/pics/sky.bmp'" <<<"$out"

  printf '[Screen Saver]\nSpeed=fast\nSB=yes\nType_Scrren=\n' >"$HOME/.config/vorn/settings.ini"
  out=$("$VORN" /c)
  check "broken values read as the defaults" \
    grep -q "speed:      5" <<<"$out"
  check "  ... sound off" grep -q "sound:      off" <<<"$out"
  check "  ... black" grep -q "background: 0, black" <<<"$out"
  head -c 4096 /dev/urandom >"$HOME/.config/vorn/settings.ini"
  check "a file of garbage reads as the defaults" \
    grep -q "speed:      5" <<<"$("$VORN" /c)"

  export XDG_CONFIG_HOME=$HOME/xdg
  check "XDG_CONFIG_HOME is honoured" grep -qF "$HOME/xdg/vorn/settings.ini" <<<"$("$VORN" /c)"

  for args in "/a" "/a 1234" "/p" "/p abc" "/p:1234" "/s"; do
    # No display at all: every mode still ends with 0.
    # shellcheck disable=SC2086
    "$VORN" $args >/dev/null 2>&1 &
    wait_exit $! "$END_BOUND"
    check "'vorn $args' without a display ends with 0" test "$RC" = 0
  done
  exit "$failures"
)
failures=$((failures + $?))

start_xvfb

# ---------------------------------------------------------------------------------------
section "Linux conventions: --help, --version, and a bad command line opens no window"
fresh_home
windows_now() { xwininfo -root -children | grep -c '^ *0x'; }
before=$(windows_now)
for args in "--help" "--version" "/s --help"; do
  # shellcheck disable=SC2086
  out=$("$VORN" $args 2>"$WORK/conv.err")
  rc=$?
  check "'vorn $args' prints to stdout and ends with 0" \
    test "$rc" = 0 -a -n "$out" -a ! -s "$WORK/conv.err"
done
check "  ... --version names the version" grep -qE '^vorn [0-9]+\.[0-9]+\.[0-9]+$' \
  <<<"$("$VORN" --version)"
for args in "--sped 3" "/s --speed 11" "--zoom" "--background=" "-window-id nonsense" \
  "--root --window"; do
  # shellcheck disable=SC2086
  out=$("$VORN" $args 2>"$WORK/conv.err")
  rc=$?
  check "'vorn $args' ends with 2: one error line and a pointer to --help" \
    test "$rc" = 2 -a -z "$out" -a "$(wc -l <"$WORK/conv.err")" = 2
  check "  ... pointer" grep -qx "Try 'vorn --help' for more information." "$WORK/conv.err"
done
check "  ... and none of them opened a window" test "$(windows_now)" = "$before"

# ---------------------------------------------------------------------------------------
section "Full screen (/s) on a 1024 x 768 screen"
fresh_home
root=$(ROOT_ID)
start_vorn /s --background default
v=$(wait_match "$root" 112 84 0.8)
shot "$root" full_screen
check "the playfield is at (112, 84): $v of the background shows there" at_least "$v" 0.8
v1=$(probe_value match match "$root" 113 84 "$BACKGROUND_BMP")
v2=$(probe_value match match "$root" 112 85 "$BACKGROUND_BMP")
check "  ... and not one pixel off ($v1, $v2)" below "$(awk -v a="$v1" -v b="$v2" 'BEGIN{print (a>b?a:b)+0.1}')" "$v"
check "  ... with black all around it" \
  test "$(probe_value outside outside "$root" 112 84 800 600)" = 0
check "frames keep coming" frames_change "$root"
xdotool key a
ends_with_zero "a key ends it with 0" "$VORN_PID"

# Every button, the wheel's too (X11 brings a step of the wheel, or of a touchpad's
# scrolling, as a click of buttons 4 to 7).
for button in "1:a mouse button" "4:the wheel"; do
  start_vorn /s --background default
  wait_match "$root" 112 84 0.8 >/dev/null
  xdotool click "${button%%:*}"
  ends_with_zero "${button#*:} ends it with 0" "$VORN_PID"
done

# --daemonize: the command returns once the saver's window is up, the saver goes on in a
# process of its own, and a key ends it.
start=$(date +%s%N)
"$VORN" /s --background default --daemonize >"$WORK/vorn.out" 2>"$WORK/vorn.err"
rc=$?
took=$((($(date +%s%N) - start) / 1000000))
saver=$(pgrep -f "^$VORN /s --background default --daemonize" | head -n1)
check "--daemonize returns with 0 ($rc, after $took ms) and the saver runs on" \
  test "$rc" = 0 -a -n "$saver"
v=$(wait_match "$root" 112 84 0.8)
check "  ... showing the playfield ($v)" at_least "$v" 0.8
xdotool key a
gone=""
for ((i = 0; i < END_BOUND * 20; i++)); do
  kill -0 "$saver" 2>/dev/null || { gone=1; break; }
  sleep 0.05
done
check "  ... and a key ends it" test -n "$gone"
[ -n "$gone" ] || kill -9 "$saver" 2>/dev/null

# ---------------------------------------------------------------------------------------
section "Covered wholly by another window: nothing drawn, then on where it was"
# While nobody sees the saver its frame waits, and with it the drawing thread: no thread of
# the process wakes (voluntary context switches of all its threads stay put).
wakeups() { cat /proc/"$1"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ { n += $2 } END { print n + 0 }'; }
start_vorn /s --background default
wait_match "$root" 112 84 0.8 >/dev/null
start_host 1024 768 336699
sleep 0.5
a=$(wakeups "$VORN_PID")
sleep 3
b=$(wakeups "$VORN_PID")
check "covered: no thread of it wakes in 3 s ($((b - a)) wake-ups)" test "$((b - a))" -le 1
stop_host
check "  ... uncovered, frames come again" frames_change "$root"
xdotool key a
ends_with_zero "  ... and a key ends it with 0" "$VORN_PID"

# ---------------------------------------------------------------------------------------
section "Background kinds"
# The desktop: a window of one colour covers the screen when the saver starts; the saver
# captures it before its own window maps and shows it, scaled, behind the game.
start_host 1024 768 336699
start_vorn /s --background desktop
# The saver's window is up once the host's colour has gone from around the playfield.
for ((i = 0; i < 100; i++)); do
  out=$(probe_value outside outside "$root" 112 84 800 600)
  n=$(probe_value count count "$root" 336699 112 84 800 600)
  [ "${out:-1}" = 0 ] && [ "${n:-0}" -gt 400000 ] && break
  sleep 0.2
done
shot "$root" background_desktop
check "desktop: the saver's window is up (non-black pixels around the playfield: $out)" \
  test "${out:-1}" = 0
check "  ... and the captured desktop's colour fills the playfield ($n of 480000 pixels)" \
  test "${n:-0}" -gt 400000
xdotool key a
ends_with_zero "  ... and a key ends it with 0" "$VORN_PID"
stop_host

# A picture file of another size is stretched over the playfield.
convert -size 640x480 xc:'#993366' "BMP3:$WORK/picture.bmp"
start_vorn /s --background "$WORK/picture.bmp"
for ((i = 0; i < 100; i++)); do
  n=$(probe_value count count "$root" 993366 112 84 800 600)
  [ "${n:-0}" -gt 400000 ] && break
  sleep 0.2
done
check "picture file: the BMP fills the playfield ($n of 480000 pixels)" test "${n:-0}" -gt 400000
xdotool key a
ends_with_zero "  ... and a key ends it with 0" "$VORN_PID"

# A file that is no picture falls back to the built-in background.
head -c 3000 /dev/urandom >"$WORK/garbage.bmp"
start_vorn /s --background "$WORK/garbage.bmp"
v=$(wait_match "$root" 112 84 0.8)
check "a file that is no BMP: the built-in background ($v)" at_least "$v" 0.8
xdotool key a
ends_with_zero "  ... and a key ends it with 0" "$VORN_PID"

# ---------------------------------------------------------------------------------------
section "Mouse movement: six pass, the seventh ends it"
# The grace is refilled every 2 s at fixed ticks. A tick that falls between the sixth and the
# seventh movement refills it, so a trial in which the seventh does not end the saver is
# retried; the six never ending it is checked in every trial.
seventh_ended=no
six_passed=yes
for trial in 1 2 3 4; do
  start_vorn /s --background default
  wait_match "$root" 112 84 0.8 >/dev/null
  xdotool mousemove 10 10 mousemove 20 20 mousemove 30 30 mousemove 40 40 \
    mousemove 50 50 mousemove 60 60
  sleep 0.3
  if ! kill -0 "$VORN_PID" 2>/dev/null; then
    six_passed=no
    wait "$VORN_PID"
    break
  fi
  xdotool mousemove 70 70
  wait_exit "$VORN_PID" 2
  if [ "$RC" = 0 ]; then
    seventh_ended=yes
    break
  fi
  echo "  (trial $trial: a refill came between; again)"
  xdotool key Escape
  wait_exit "$VORN_PID" "$END_BOUND"
done
check "six movements do not end it" test "$six_passed" = yes
check "the seventh ends it with 0" test "$seventh_ended" = yes

# ---------------------------------------------------------------------------------------
section "Preview (/p) in a 152 x 112 host window"
fresh_home
start_host 152 112
start_vorn /p "$HOST_ID"
for ((i = 0; i < 100; i++)); do
  [ "$(probe_value nonblack stats "$HOST_ID")" -gt 0 ] 2>/dev/null && break
  sleep 0.2
done
shot "$HOST_ID" preview
child=$(xwininfo -children -id "$HOST_ID" | grep -F '"Lumivane"')
check "a child window \"Lumivane\" of 152x112 at (0, 0): $child" \
  grep -qE '152x112\+0\+0' <<<"$child"
bbox=$(probe_value bbox stats "$HOST_ID")
IFS=, read -r l t r b <<<"$bbox"
check "the asteroid is drawn ($bbox)" test "$r" -gt "$l"
check "  ... inside its 64 x 64 cell at (44, 24)" \
  test "$l" -ge 44 -a "$t" -ge 24 -a "$r" -le 108 -a "$b" -le 88
check "  ... centred within 6 pixels" \
  test $(((l + r) / 2 - 76)) -ge -6 -a $(((l + r) / 2 - 76)) -le 6 \
  -a $(((t + b) / 2 - 56)) -ge -6 -a $(((t + b) / 2 - 56)) -le 6
check "  ... and turns" frames_change "$HOST_ID"
stop_host
ends_with_zero "destroying the host ends it with 0" "$VORN_PID"

# The host going at any moment of the preview's start: each run ends with 0 within a second.
check "20 previews whose host goes within 500 ms of their start" \
  bash "$(dirname "$(readlink -f "$0")")/preview_stress.sh" "$VORN" "$PROBE" 20 500

start_vorn /p 0x3ffff00
ends_with_zero "an id that names no window ends it at once with 0" "$VORN_PID"
start_vorn /p "$root"
sleep 1
kill -TERM "$VORN_PID"
ends_with_zero "SIGTERM ends a preview with 0" "$VORN_PID"

# ---------------------------------------------------------------------------------------
section "xscreensaver conventions: --window-id, --root, XSCREENSAVER_WINDOW"
fresh_home
start_host 800 600
start_vorn --root --window-id "$HOST_ID" --background default -install
v=$(wait_match "$HOST_ID" 0 0 0.8)
shot "$HOST_ID" window_id_800x600
check "--window-id (winning over --root): the game fills the 800 x 600 window ($v)" \
  at_least "$v" 0.8
check "  ... frames keep coming" frames_change "$HOST_ID"
xdotool windowsize "$HOST_ID" 1024 768
v=$(wait_match "$HOST_ID" 112 84 0.8)
check "  ... and follow the window to 1024 x 768 ($v)" at_least "$v" 0.8
kill -TERM "$VORN_PID"
ends_with_zero "  ... SIGTERM ends it with 0" "$VORN_PID"
stop_host

start_host 320 240
start_vorn --window-id "$HOST_ID" --background default
for ((i = 0; i < 100; i++)); do
  [ "$(probe_value nonblack stats "$HOST_ID")" -gt 20000 ] 2>/dev/null && break
  sleep 0.2
done
shot "$HOST_ID" window_id_320x240
bbox=$(probe_value bbox stats "$HOST_ID")
IFS=, read -r l t r b <<<"$bbox"
check "a 320 x 240 window shows the whole playfield scaled down ($bbox)" \
  test "$l" -le 8 -a "$t" -le 8 -a "$r" -ge 312 -a "$b" -ge 232
stop_host
ends_with_zero "destroying the window ends it with 0" "$VORN_PID"

start_host 800 600
export XSCREENSAVER_WINDOW=$HOST_ID
start_vorn --root --background default
unset XSCREENSAVER_WINDOW
v=$(wait_match "$HOST_ID" 0 0 0.8)
check "--root draws into \$XSCREENSAVER_WINDOW ($v)" at_least "$v" 0.8
kill -TERM "$VORN_PID"
ends_with_zero "  ... SIGTERM ends it with 0" "$VORN_PID"
stop_host

start_vorn -root --background default
v=$(wait_match "$root" 112 84 0.8)
shot "$root" root
check "--root alone draws into the root window ($v)" at_least "$v" 0.8
kill -TERM "$VORN_PID"
ends_with_zero "  ... SIGTERM ends it with 0" "$VORN_PID"

start_vorn --window-id 0x3ffff00
ends_with_zero "--window-id naming no window ends it at once with 0" "$VORN_PID"

# ---------------------------------------------------------------------------------------
section "Sound through ALSA, captured with its file plugin"
start_host 400 300
for sound in on off; do
  fresh_home
  raw=$WORK/sound-$sound.raw
  cat >"$HOME/.asoundrc" <<EOF
pcm.!default { type file; slave.pcm "null"; file "$raw"; format "raw" }
EOF
  start_vorn --window-id "$HOST_ID" --speed 10 "--$([ $sound = on ] && echo sound || echo no-sound)"
  # The game's first sounds come with the first ship; at speed 10 that is a few seconds in.
  for ((i = 0; i < 75; i++)); do
    [ "$(probe_value peak peak "$raw")" -gt 0 ] 2>/dev/null && break
    sleep 0.2
  done
  [ $sound = off ] && sleep 3  # as long as the game had with sound on, at least
  kill -TERM "$VORN_PID"
  ends_with_zero "sound $sound: SIGTERM ends it with 0" "$VORN_PID"
  peak=$(probe_value peak peak "$raw")
  if [ $sound = on ]; then
    check "sound on: the device records the game's sounds (peak $peak)" test "${peak:-0}" -gt 0
  else
    check "sound off: silence (peak ${peak:-0}, file $( [ -e "$raw" ] && echo present || echo absent))" \
      test "${peak:-0}" = 0
  fi
done
stop_host

# ---------------------------------------------------------------------------------------
section "Without MIT-SHM: plain XPutImage"
stop_xvfb
start_xvfb -extension MIT-SHM
check "the server offers no MIT-SHM" bash -c '! xdpyinfo -queryExtensions | grep -q MIT-SHM'
fresh_home
root=$(ROOT_ID)
start_vorn /s --background default
v=$(wait_match "$root" 112 84 0.8)
check "full screen shows the playfield at (112, 84) ($v)" at_least "$v" 0.8
xdotool key a
ends_with_zero "  ... and a key ends it with 0" "$VORN_PID"
stop_xvfb

# ---------------------------------------------------------------------------------------
section "A real xscreensaver with Vorn as its only hack"
if [ "$(id -u)" != 0 ]; then
  vorn_skip "vorn under a real xscreensaver" "needs root to run xscreensaver as another, unprivileged user"
elif ! command -v xscreensaver >/dev/null; then
  vorn_skip "vorn under a real xscreensaver" "xscreensaver is not installed"
else
  # xscreensaver refuses to run hacks as root, so it runs as a user of its own, which needs
  # to reach the server (-ac) and to read and run our copy of the program.
  user=vorn-e2e
  id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  start_xvfb -ac
  root=$(ROOT_ID)
  mkdir -p "$WORK/xss/bin" "$WORK/xss/home/.config/vorn"
  cp "$VORN" "$WORK/xss/bin/vorn"
  # The programs line as xscreensaver's settings write it with every choice at "Vorn's own
  # settings": nothing but --root. The built-in picture then comes from the settings file
  # that vorn-settings wrote, not from the line.
  printf '[Screen Saver]\nType_Scrren=3\n' >"$WORK/xss/home/.config/vorn/settings.ini"
  chmod -R a+rX "$WORK/xss"
  cat >"$WORK/xss/home/.xscreensaver" <<EOF
mode: one
selected: 0
timeout: 0:30:00
lock: False
fade: False
unfade: False
splash: False
dpmsEnabled: False
grabDesktopImages: False
programs: $WORK/xss/bin/vorn --root \n
EOF
  chown -R "$user" "$WORK/xss/home"
  as_user() {
    runuser -u "$user" -- env -i HOME="$WORK/xss/home" DISPLAY="$DISPLAY" PATH=/usr/bin:/bin "$@"
  }
  as_user xscreensaver -no-splash -verbose >"$WORK/xscreensaver.log" 2>&1 &
  PIDS+=($!)
  xss_pid=$!
  for ((i = 0; i < 100; i++)); do
    as_user xscreensaver-command -time >/dev/null 2>&1 && break
    sleep 0.2
  done
  as_user xscreensaver-command -activate >/dev/null 2>&1
  v=$(wait_match "$root" 112 84 0.8)
  shot "$root" xscreensaver
  check "xscreensaver -activate: Vorn's frames fill its window, on the built-in picture that the settings file chose ($v)" \
    at_least "$v" 0.8
  running_as() { pgrep -u "$1" -f "$2" >/dev/null; }
  if running_as "$user" "$WORK/xss/bin/vorn"; then
    pass "  ... drawn by vorn running as $user"
  else
    fail "  ... drawn by vorn running as $user"
    # What xscreensaver saw of the hack, for whoever reads the failure.
    sed 's/^/      xscreensaver: /' "$WORK/xscreensaver.log" | tail -n 30
  fi
  check "  ... frames keep coming" frames_change "$root"
  as_user xscreensaver-command -deactivate >/dev/null 2>&1
  gone=no
  for ((i = 0; i < 100; i++)); do
    pgrep -u "$user" -f "$WORK/xss/bin/vorn" >/dev/null || {
      gone=yes
      break
    }
    sleep 0.1
  done
  check "  ... and -deactivate ends it" test "$gone" = yes
  as_user xscreensaver-command -exit >/dev/null 2>&1
  wait_exit "$xss_pid" 5
  [ $failures -gt 0 ] && sed 's/^/  xscreensaver: /' "$WORK/xscreensaver.log" | tail -n 20
  stop_xvfb
fi

echo
if [ "$failures" -gt 0 ]; then
  echo "X11 end-to-end: $failures check(s) failed (screenshots: $SHOTS)"
  exit 1
fi
echo "X11 end-to-end: all checks passed"
