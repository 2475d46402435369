#!/usr/bin/env bash
# Makes the pictures of the Windows settings dialog in docs/: vorn-scr-dialog.png (both pages
# side by side, at the default values: a fresh Wine prefix has no settings) and
# vorn-scr-chooser.png (the picture chooser previewing a picture with a name outside the
# system's code page). vorn.scr runs under Wine in an Xvfb of its own. Wine draws the title
# bars itself, with the fonts of Debian's fonts-wine (Marlett for the close box, Tahoma for
# the text); without them the close box is a letter "r", so the script refuses to run.
#
#   make_windows_pictures.sh VORN_SCR WIN32_PROBE [OUT_DIR]
#
# VORN_SCR and WIN32_PROBE come from the windows preset (build/windows/src/platform/win32/
# vorn.scr, build/windows/tests/platform/win32/win32_probe.exe). Needs: wine, Xvfb, xdotool,
# xwd, ImageMagick, fonts-wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scr=$(readlink -f "$1")
probe=$(readlink -f "$2")
out=$(realpath -m "${3:-$root/docs}")
[ -f /usr/share/wine/fonts/marlett.ttf ] || {
  echo "Wine's fonts are missing: apt install fonts-wine" >&2
  exit 1
}
work=$(mktemp -d /tmp/vorn-windows-pictures.XXXXXX)
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
ID_CHOOSE=106
ID_PANEL=107
ID_PICTURES=110
source "$(dirname "$0")/private_xvfb.sh"
cleanup_extra() { wineserver -k >/dev/null 2>&1 || true; }
start_private_xvfb 1024x768
wineboot -i >/dev/null 2>&1 || true
# Debian 12's Wine does not look in /usr/share/wine/fonts, where fonts-wine puts them: they
# go into the prefix's own Fonts folder, where it does.
cp /usr/share/wine/fonts/*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
# No window manager: Wine draws the frames itself, as the tests have them.
wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null 2>&1
wineserver -w

wait_for() {  # seconds, command...
  local deadline=$((SECONDS + $1))
  shift
  until "$@" >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}
dialog_shot() {
  local x y w h
  read -r x y w h < <(wine "$probe" where-dialog | tr -d '\r')
  xwd -root -silent | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage "$1"
}
window_shot() {  # title, file: the window as the screen shows it
  local id
  id=$(xdotool search --name "$1" | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$id")"
  xwd -root -silent | convert xwd:- -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$2"
}

# The folder the picture chooser opens in (no value the dialog shows), with one picture
# named in Cyrillic; every value the dialog shows stays at its default.
folder="$WINEPREFIX/drive_c/Bilder"
mkdir -p "$folder"
convert \( xc:red xc:lime +append \) \( xc:blue xc:yellow +append \) -append -scale 800x600 \
  -type TrueColor BMP3:"$folder/Фото €.bmp"
wine reg add 'HKCU\Screen Vorn\Screen Saver' /v DirNameFile_Background /t REG_SZ /d 'C:\Bilder\' /f \
  >/dev/null 2>&1
wineserver -w

# The dialog at the defaults, both pages.
wine "$scr" /c >/dev/null 2>&1 &
pids+=($!)
wait_for 90 xdotool search --name '^Screen Saver \(Vorn\)$' || { echo "no dialog" >&2; exit 1; }
sleep 2
dialog_shot "$work/preferences.png"
read -r x y w h < <(wine "$probe" where-dialog | tr -d '\r')
xdotool mousemove $((x + 130)) $((y + 32)) click 1  # the "Background" tab
wait_for 10 wine "$probe" visible $ID_PANEL
xdotool mousemove 0 0
sleep 1
dialog_shot "$work/background.png"
convert "$work/preferences.png" "$work/background.png" -background white -splice 4x0 \
  +append -chop 4x0 "$out/vorn-scr-dialog.png"

# The picture chooser, on that folder.
wine "$probe" dialog-click $ID_PICTURES >/dev/null 2>&1
read -r x y w h < <(wine "$probe" where $ID_CHOOSE | tr -d '\r')
xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
wait_for 60 xdotool search --name '^Open$' || { echo "no chooser" >&2; exit 1; }
wait_for 30 wine "$probe" where-chooser list
read -r x y w h < <(wine "$probe" where-chooser list | tr -d '\r')
xdotool mousemove $((x + 40)) $((y + 10)) click 1
xdotool mousemove 0 0
sleep 2
window_shot '^Open$' "$out/vorn-scr-chooser.png"
xdotool key Escape
sleep 1
xdotool key Escape
echo "made $out/vorn-scr-dialog.png and $out/vorn-scr-chooser.png"
