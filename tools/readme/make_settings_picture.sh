#!/usr/bin/env bash
# Makes docs/vorn-settings-linux.png: the Linux settings window as a user sees it, both pages
# side by side, with its title bar (openbox draws it, in an Xvfb of its own) and at the
# default values (a fresh home: no settings file).
#
#   make_settings_picture.sh [VORN_SETTINGS] [OUT]
#
# Needs: Xvfb, openbox, xdotool, xwininfo (x11-utils), xwd and ImageMagick's convert.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
program=$(readlink -f "${1:-$root/build/dev/src/platform/x11/vorn-settings}")
out=$(realpath -m "${2:-$root/docs/vorn-settings-linux.png}")
work=$(mktemp -d /tmp/vorn-settings-picture.XXXXXX)
source "$(dirname "$0")/private_xvfb.sh"
start_private_xvfb 1024x768
# A window manager for the title bar.
HOME=$work openbox --sm-disable >/dev/null 2>&1 &
pids+=($!)
for ((i = 0; i < 100; i++)); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
  sleep 0.1
done

mkdir -p "$work/home"
env -i DISPLAY="$DISPLAY" HOME="$work/home" PATH=/usr/bin:/bin NO_AT_BRIDGE=1 \
  GSETTINGS_BACKEND=memory GDK_BACKEND=x11 "$program" >"$work/program.log" 2>&1 &
pids+=($!)
win=""
for ((i = 0; i < 100; i++)); do
  win=$(xdotool search --onlyvisible --name '^Screen Saver \(Vorn\)$' 2>/dev/null | head -n1) || true
  [ -n "$win" ] && break
  sleep 0.1
done
[ -n "$win" ] || { echo "the settings window did not appear" >&2; cat "$work/program.log" >&2; exit 1; }
xdotool windowactivate --sync "$win" >/dev/null 2>&1 || true
sleep 1

# The window with the frame the window manager put around it: its ancestor just below root.
rootwin=$(xwininfo -root | awk '/Window id:/ {print $4}')
frame=$win
while :; do
  parent=$(xwininfo -tree -id "$frame" | awk '/Parent window id:/ {print $4}')
  [ -z "$parent" ] || [ "$((parent))" = "$((rootwin))" ] && break
  frame=$parent
done
shoot() { xwd -silent -id "$frame" | convert xwd:- "$1"; }
shoot "$work/preferences.png"
xdotool key alt+b
sleep 1
shoot "$work/background.png"
convert "$work/preferences.png" "$work/background.png" -background '#5a6e80' -splice 8x0 \
  +append -chop 8x0 "$out"
echo "$out: $(identify -format '%w x %h' "$out")"
