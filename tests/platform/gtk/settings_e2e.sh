#!/usr/bin/env bash
# End-to-end tests of the Linux settings window: `vorn /c` starting vorn-settings (GTK 3)
# under Xvfb, driven with xdotool, its pixels read back with x11_probe, and the settings file
# it writes checked line by line.
#
#   settings_e2e.sh VORN VORN_RENDER X11_PROBE
#
# vorn-settings must lie beside VORN (the build puts it there). Needs: Xvfb, xdotool,
# xwininfo (x11-utils), xwd and ImageMagick's convert (the
# screenshots kept for a look, in $VORN_E2E_SHOTS when set).
#
# Waiting is always for a condition with a generous bound, never a fixed sleep followed by a
# check, so a loaded machine makes the run slower, not red.
set -uo pipefail

VORN=$(readlink -f "$1")
RENDER=$(readlink -f "$2")
PROBE=$(readlink -f "$3")
SETTINGS_PROGRAM=$(dirname "$VORN")/vorn-settings
WORK=$(mktemp -d /tmp/vorn-settings-e2e.XXXXXX)
chmod 755 "$WORK"
SHOTS=${VORN_E2E_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS"
TITLE='^Screen Saver \(Vorn\)$'

# GTK without a desktop session: no accessibility bus, settings kept in memory.
export NO_AT_BRIDGE=1 GSETTINGS_BACKEND=memory GDK_BACKEND=x11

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

start_xvfb() {
  local fdfile=$WORK/displayfd.$RANDOM
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fdfile" >"$WORK/xvfb.log" 2>&1 &
  PIDS+=("$!")
  local i
  for ((i = 0; i < 100; i++)); do
    [ -s "$fdfile" ] && break
    sleep 0.1
  done
  DISPLAY=:$(head -n1 "$fdfile")
  export DISPLAY
  for ((i = 0; i < 100; i++)); do
    xwininfo -root >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  echo "Xvfb did not start" >&2
  exit 1
}

# A fresh home; `settings FILE-TEXT` then puts a settings file into it.
fresh_home() {
  HOME=$(mktemp -d "$WORK/home.XXXXXX")
  export HOME
  unset XDG_CONFIG_HOME
  SETTINGS=$HOME/.config/vorn/settings.ini
}
settings() {
  mkdir -p "$(dirname "$SETTINGS")"
  printf '%b' "$1" >"$SETTINGS"
}

# wait_exit PID BOUND: waits up to BOUND seconds for PID to end; RC its exit code or "running".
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

# find_window REGEX: the id of the visible window of that title, waiting up to 20 s.
find_window() {
  local id i
  for ((i = 0; i < 100; i++)); do
    id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1)
    [ -n "$id" ] && echo "$id" && return 0
    sleep 0.2
  done
  return 1
}

# open_window [ARGS...]: `vorn ARGS`; sets VORN_PID and WIN once the settings window is up
# and has the keyboard.
open_window() {
  # The window of the run before may outlive its process for a moment (the server ends a
  # client's windows when it notices the client has gone): wait until it has, so that the
  # search below cannot find the old window instead of the new one.
  local i
  for ((i = 0; i < 50; i++)); do
    xdotool search --onlyvisible --name "$TITLE" >/dev/null 2>&1 || break
    sleep 0.1
  done
  "$VORN" "$@" >"$WORK/vorn.out" 2>"$WORK/vorn.err" &
  VORN_PID=$!
  PIDS+=("$VORN_PID")
  WIN=$(find_window "$TITLE") || WIN=""
  [ -n "$WIN" ] && xdotool windowfocus --sync "$WIN" 2>/dev/null
  # A mapped window may still be laying itself out on a busy machine: keys sent now can land
  # before the widget that should take them has the focus.
  sleep 0.5
  [ -n "$WIN" ]
}

# keys KEY...: presses the keys one after the other, giving GTK a moment between them.
keys() {
  local k
  for k in "$@"; do
    xdotool key --clearmodifiers "$k"
    sleep 0.3
  done
}

# closes WHAT: the window's program (and vorn, which waited for it) ends with 0 within 10 s.
closes() {
  wait_exit "$VORN_PID" 10
  if [ "$RC" = 0 ]; then pass "$1"; else fail "$1 (exit: $RC)"; kill -9 "$VORN_PID" 2>/dev/null; fi
}

# count WINDOW RRGGBB: pixels of exactly that colour in the window.
count() {
  "$PROBE" count "$1" "$2" 0 0 4096 4096 2>/dev/null | tr ' ' '\n' | sed -n 's/^count=//p'
}

# wait_count WINDOW RRGGBB MIN: waits up to 10 s until at least MIN pixels of that colour
# show; prints the last count.
wait_count() {
  local n=0 i
  for ((i = 0; i < 50; i++)); do
    n=$(count "$1" "$2")
    [ "${n:-0}" -ge "$3" ] && break
    sleep 0.2
  done
  echo "${n:-0}"
}

# choose FILE: in the open chooser, types the file's full name into its location field and
# confirms it; waits until the chooser has gone.
choose() {
  local i
  xdotool key --clearmodifiers ctrl+l
  sleep 0.3
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 20 "$1"
  keys Return
  for ((i = 0; i < 100; i++)); do
    xdotool search --onlyvisible --name '^Open$' >/dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}

# wait_range WINDOW RRGGBB MIN MAX: waits up to 10 s until the pixels of that colour number
# MIN to MAX; prints the last count. For a window just mapped: until it has painted itself,
# its area shows what was beneath it.
wait_range() {
  local n=0 i
  for ((i = 0; i < 50; i++)); do
    n=$(count "$1" "$2")
    [ "${n:-0}" -ge "$3" ] && [ "${n:-0}" -le "$4" ] && break
    sleep 0.2
  done
  echo "${n:-0}"
}

shot() {  # shot WINDOW NAME: keeps a PNG for a human to look at
  xwd -silent -id "$1" 2>/dev/null | convert xwd:- "png:$SHOTS/$2.png" 2>/dev/null || true
}

same_file() { cmp -s "$1" "$2"; }

# The seven values as OK writes them, in their order, and the zoom and the idle start's minutes
# after them, for a fresh file.
seven() {  # seven SPEED SB BMP DIRBMP DIR FILE KIND
  printf '[Screen Saver]\nSpeed=%s\nSB=%s\nNameFileBmp=%s\nDirNameFileBmp=%s\nDirNameFile_Background=%s\nNameFile_Background=%s\nType_Scrren=%s\nZoom=0\nIdleMinutes=10\n' "$@"
}

# A 64 x 48 magenta BMP, a file that only starts like one, and one that is no picture.
PICS=$WORK/pics
mkdir -p "$PICS"
convert -size 64x48 xc:'#ff00ff' "BMP3:$PICS/good.bmp"
printf 'BM\x36\x00\x00\x00\x00\x00\x00\x00\x36\x00\x00\x00\x28\x00\x00' >"$PICS/broken.bmp"
MAGENTA_PIXELS=$((160 * 120))  # the chooser's preview, filled by the 4:3 picture

# ---------------------------------------------------------------------------------------
section "GTK stays out of the saver"
check "vorn does not link GTK" bash -c "! ldd '$VORN' | grep -q 'libgtk\|libgdk'"
check "vorn-render does not link GTK" bash -c "! ldd '$RENDER' | grep -q 'libgtk\|libgdk'"
check "vorn-settings does (the check can see it)" bash -c "ldd '$SETTINGS_PROGRAM' | grep -q libgtk-3"

section "Without a display"
(
  unset DISPLAY
  fresh_home
  out=$("$SETTINGS_PROGRAM" 2>&1)
  rc=$?
  check "vorn-settings alone ends with 0" test "$rc" = 0
  check "  ... and says why it shows nothing" grep -q "cannot open the display" <<<"$out"
  exit "$failures"
)
failures=$((failures + $?))

start_xvfb

# ---------------------------------------------------------------------------------------
section "vorn /c opens the settings window; Enter writes every value, Escape none"
fresh_home
check "vorn /c opens a window titled \"Screen Saver (Vorn)\"" open_window /c
shot "$WIN" fresh
keys Escape
closes "Escape closes it, and vorn ends with 0"
check "  ... writing nothing (no file made)" test ! -e "$SETTINGS"

check "vorn without arguments opens it too" open_window
keys Return
closes "Enter closes it with 0"
seven 5 0 "" "" "" "" 0 >"$WORK/expected"
check "  ... and writes all seven values, the defaults for a fresh user" \
  same_file "$SETTINGS" "$WORK/expected"

# Stored values out of range show clamped and are written back clamped; lines that are not
# ours stay.
fresh_home
settings '# mine\n[Screen Saver]\nSpeed=12\nType_Scrren=7\nNameFileBmp=keep me\nColour=blue\n'
open_window /c
keys Return
closes "Enter on stored speed 12 and kind 7"
printf '# mine\n[Screen Saver]\nSpeed=10\nType_Scrren=3\nNameFileBmp=keep me\nColour=blue\nSB=0\nDirNameFileBmp=\nDirNameFile_Background=\nNameFile_Background=\nZoom=0\nIdleMinutes=10\n' \
  >"$WORK/expected"
check "  ... stores 10 and 3, keeps the rest" same_file "$SETTINGS" "$WORK/expected"

# A negative kind selects no choice at all, and OK keeps it as -1.
settings '[Screen Saver]\nType_Scrren=-5\n'
open_window /c
keys Return
closes "Enter on stored kind -5"
check "  ... stores -1" grep -qx 'Type_Scrren=-1' "$SETTINGS"

# Edits by keyboard: the sound switch, one step slower, the desktop background. Escape after
# them stores nothing; Enter stores them.
settings '[Screen Saver]\nSpeed=4\nSB=0\nType_Scrren=0\n'
cp "$SETTINGS" "$WORK/before"
open_window /c
keys alt+s Tab Left alt+b alt+d Escape
closes "edits, then Escape"
check "  ... leaves the file as it was" same_file "$SETTINGS" "$WORK/before"
open_window /c
keys alt+s Tab Left alt+b alt+d Return
closes "the same edits, then Enter"
printf '[Screen Saver]\nSpeed=3\nSB=1\nType_Scrren=1\nNameFileBmp=\nDirNameFileBmp=\nDirNameFile_Background=\nNameFile_Background=\nZoom=0\nIdleMinutes=10\n' \
  >"$WORK/expected"
check "  ... stores sound on, speed 3 and the desktop" same_file "$SETTINGS" "$WORK/expected"

# "Start on idle": the check box (Alt+A) writes the login entry that runs vorn --on-idle, with
# the minutes stored beside the other settings; unchecked, the entry goes.
ENTRY=$HOME/.config/autostart/vorn-idle.desktop
settings '[Screen Saver]\nIdleMinutes=25\n'
open_window /c
keys alt+a Return
closes "\"Start after\" checked, then Enter"
check "  ... writes the login entry" grep -qx "Exec=\"$(cd "$(dirname "$SETTINGS_PROGRAM")" && pwd -P)/vorn\" --on-idle" "$ENTRY"
check "  ... and keeps the stored 25 minutes" grep -qx 'IdleMinutes=25' "$SETTINGS"
open_window /c
keys alt+a Escape
closes "unchecked, then Escape"
check "  ... leaves the entry" test -f "$ENTRY"
open_window /c
keys alt+a Return
closes "unchecked, then Enter"
check "  ... removes the entry" test ! -e "$ENTRY"

# ---------------------------------------------------------------------------------------
section "The preview"
# The desktop: the screen as it is when the preview paints, scaled into it. A green window
# covers the screen below the settings window.
fresh_home
"$PROBE" window 1024 768 00ff00 >"$WORK/cover" &
cover=$!
PIDS+=("$cover")
for ((i = 0; i < 100; i++)); do
  [ -s "$WORK/cover" ] && break
  sleep 0.1
done
settings '[Screen Saver]\nType_Scrren=1\n'
open_window /c
keys alt+b
# At most the preview's 298 x 224 or so: the whole window green would be the cover showing
# through a window that has not painted yet.
n=$(wait_range "$WIN" 00ff00 30000 80000)
shot "$WIN" preview_desktop
check "Desktop: the green screen fills most of the preview ($n pixels)" \
  bash -c "[ '$n' -ge 30000 ] && [ '$n' -le 80000 ]"
keys Escape
closes "  ... Escape"
kill "$cover"
wait "$cover" 2>/dev/null

# ---------------------------------------------------------------------------------------
section "Choose picture"
# The chooser opens in the remembered folder. A BMP chosen there shows in the window's
# preview, and in the chooser's own preview when it opens again with that file selected; a
# file that is no BMP leaves both black and the window usable.
fresh_home
settings "[Screen Saver]\nType_Scrren=2\nDirNameFile_Background=$PICS/\n"
open_window /c
keys alt+b alt+c
# Once more if the keys went before the window took them (a busy machine).
chooser=$(find_window '^Open$') || { keys alt+b alt+c; chooser=$(find_window '^Open$'); } || chooser=""
check "\"Choose picture\" opens the chooser" test -n "$chooser"
check "  ... and takes a BMP" choose "$PICS/good.bmp"
n=$(wait_count "$WIN" ff00ff 60000)
shot "$WIN" preview_picture
check "the chosen BMP fills the window's preview ($n pixels)" test "$n" -ge 60000

keys alt+c
chooser=$(find_window '^Open$') || chooser=""
n=$(wait_range "$chooser" ff00ff "$MAGENTA_PIXELS" "$MAGENTA_PIXELS")
shot "$chooser" chooser_good
check "the chooser previews the selected BMP with our reader ($n of $MAGENTA_PIXELS pixels)" \
  test "$n" = "$MAGENTA_PIXELS"
check "  ... and a broken one" choose "$PICS/broken.bmp"
for ((i = 0; i < 50; i++)); do
  n=$(count "$WIN" ff00ff)
  black=$(count "$WIN" 000000)
  [ "${n:-1}" = 0 ] && [ "${black:-0}" -ge 60000 ] && break
  sleep 0.2
done
check "a broken BMP chosen: the window's preview turns black ($black black, $n magenta)" \
  bash -c "[ '${n:-1}' = 0 ] && [ '${black:-0}' -ge 60000 ]"

keys alt+c
chooser=$(find_window '^Open$') || chooser=""
# The window's black preview beneath is far larger than the chooser's.
black=$(wait_range "$chooser" 000000 "$MAGENTA_PIXELS" $((MAGENTA_PIXELS + 5000)))
n=$(count "$chooser" ff00ff)
shot "$chooser" chooser_broken
check "the chooser previews the broken BMP black ($black black, $n magenta)" \
  bash -c "[ '${n:-1}' = 0 ] && [ '${black:-0}' -ge $MAGENTA_PIXELS ] && [ '${black:-0}' -le $((MAGENTA_PIXELS + 5000)) ]"
keys Escape
check "  ... Escape closes the chooser, the window stays" \
  bash -c "kill -0 $VORN_PID && sleep 0.5 && ! xdotool search --onlyvisible --name '^Open\$' >/dev/null"
keys Return
closes "Enter"
printf '[Screen Saver]\nType_Scrren=2\nDirNameFile_Background=%s/\nSpeed=5\nSB=0\nNameFileBmp=\nDirNameFileBmp=\nNameFile_Background=%s/broken.bmp\nZoom=0\nIdleMinutes=10\n' \
  "$PICS" "$PICS" >"$WORK/expected"
check "  ... stores the chosen file, its folder and the picture kind" \
  same_file "$SETTINGS" "$WORK/expected"

# ---------------------------------------------------------------------------------------
section "The built-in background, and both pages for a look"
# Both pages kept for a look: sound on, the fastest speed, the built-in background.
fresh_home
settings '[Screen Saver]\nSpeed=10\nSB=1\nType_Scrren=3\n'
open_window /c
sleep 0.5
shot "$WIN" settings_preferences
keys alt+b
sleep 0.5
shot "$WIN" settings_background
# The picture has black sky of its own: compared with "Black", far fewer pixels are black.
with_picture=$(wait_range "$WIN" 000000 1 70000)
keys alt+l
black=$(wait_count "$WIN" 000000 $((with_picture + 20000)))
check "\"Default\" shows the built-in background ($with_picture black pixels, $black with \"Black\")" \
  test "$black" -ge $((with_picture + 20000))
keys Escape
closes "  ... Escape"

# ---------------------------------------------------------------------------------------
section "The banner opens the maker's address"
# The desktop's handler of https addresses is a stand-in that notes what it was given; the
# system's own applications are hidden, so no real browser can start.
fresh_home
mkdir -p "$WORK/no-apps" "$HOME/.local/share/applications" "$HOME/.config"
printf '#!/bin/sh\nprintf "%%s\\n" "$@" >"%s/browser.args"\n' "$WORK" >"$WORK/browser.sh"
chmod +x "$WORK/browser.sh"
printf '[Desktop Entry]\nType=Application\nName=Stand-in browser\nExec=%s %%u\nMimeType=x-scheme-handler/https;\n' \
  "$WORK/browser.sh" >"$HOME/.local/share/applications/stand-in.desktop"
printf '[Default Applications]\nx-scheme-handler/https=stand-in.desktop\n' >"$HOME/.config/mimeapps.list"
export XDG_DATA_DIRS=$WORK/no-apps
open_window /c
keys alt+p Tab Return
for ((i = 0; i < 100; i++)); do
  [ -s "$WORK/browser.args" ] && break
  sleep 0.1
done
check "the handler got the maker's address ($(cat "$WORK/browser.args" 2>/dev/null))" \
  grep -qx 'https://vorn.example.org/' "$WORK/browser.args"
check "  ... and the window stays open" kill -0 "$VORN_PID"
keys Escape
closes "  ... Escape"

# Without any handler: the message, and the window goes on.
rm "$HOME/.config/mimeapps.list" "$HOME/.local/share/applications/stand-in.desktop"
open_window /c
keys alt+p Tab Return
error=$(find_window '^Error$') || error=""
check "without a browser: the message \"Current web-browser not found.\" titled \"Error\"" \
  test -n "$error"
[ -n "$error" ] && shot "$error" no_browser
keys Return
for ((i = 0; i < 50; i++)); do
  xdotool search --onlyvisible --name '^Error$' >/dev/null 2>&1 || break
  sleep 0.1
done
check "  ... OK closes it and the window stays" kill -0 "$VORN_PID"
keys Escape
closes "  ... Escape"
unset XDG_DATA_DIRS

# ---------------------------------------------------------------------------------------
section "A kill while OK writes leaves a whole file"
# The file is either the old one or the new one with every value, never a mix; the writer's
# own test interrupts it far more often (tests/platform/x11/settings_file_kill_test.cpp).
fresh_home
for round in 1 2 3 4 5; do
  settings '[Screen Saver]\nSpeed=12\nSB=1\n'
  cp "$SETTINGS" "$WORK/before"
  open_window /c
  child=$(pgrep -P "$VORN_PID" | head -n1)
  xdotool key Return
  sleep "0.0$((RANDOM % 10))"
  [ -n "$child" ] && kill -KILL "$child" 2>/dev/null
  wait_exit "$VORN_PID" 10
  printf '[Screen Saver]\nSpeed=10\nSB=1\nNameFileBmp=\nDirNameFileBmp=\nDirNameFile_Background=\nNameFile_Background=\nType_Scrren=0\nZoom=0\nIdleMinutes=10\n' \
    >"$WORK/expected"
  if same_file "$SETTINGS" "$WORK/before" || same_file "$SETTINGS" "$WORK/expected"; then
    pass "round $round: the file is whole ($(same_file "$SETTINGS" "$WORK/before" && echo old || echo new)), vorn ended with $RC"
  else
    fail "round $round: a broken file"
    cat "$SETTINGS"
  fi
done

# ---------------------------------------------------------------------------------------
section "When the window cannot start"
# A copy of vorn beside a vorn-settings that the loader refuses (exit 127) prints the
# settings, as without a display.
fresh_home
mkdir -p "$WORK/alone"
cp "$VORN" "$WORK/alone/vorn"
printf '#!/bin/sh\nexit 127\n' >"$WORK/alone/vorn-settings"
chmod +x "$WORK/alone/vorn-settings"
out=$("$WORK/alone/vorn" /c 2>&1)
rc=$?
check "vorn /c ends with 0" test "$rc" = 0
check "  ... printing the settings" grep -q "speed:      5" <<<"$out"
check "vorn-settings with an unknown argument ends with 0 and shows nothing" \
  bash -c "'$SETTINGS_PROGRAM' --bogus >/dev/null 2>&1 && ! xdotool search --onlyvisible --name '$TITLE' >/dev/null"

echo
if [ "$failures" -eq 0 ]; then
  echo "settings window end to end: all passed"
else
  echo "settings window end to end: $failures failed"
fi
exit "$((failures > 0))"
