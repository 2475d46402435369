#!/usr/bin/env bash
# End-to-end runs of the real vorn.scr under Wine, in the X server and Wine prefix that
# scripts/test.sh starts once for the whole test run (DISPLAY and WINEPREFIX set).
#
#   saver_e2e.sh CASE VORN_SCR PROBE PASSWORD_CPL OUT_DIR BACKGROUND_BMP FAKE_BROWSER MPR_DLL
#
# Input goes through the X server (xdotool), pictures come from it (xwd), settings are
# checked with `wine reg`, sound with an ALSA file device. Every wait polls with a generous
# limit, so a loaded machine makes a case slower, not red.
set -euo pipefail

case_name=$1 scr=$2 probe=$3 password_cpl=$4 out=$5 background_bmp=$6 fake_browser=$7
mpr_dll=$8
: "${WINEPREFIX:?needs the test run's Wine prefix}" "${DISPLAY:?needs the test run's X server}"
mkdir -p "$out"
work=$(mktemp -d "$out/$case_name.XXXXXX")

KEY='HKCU\Screen Vorn'
SECTION='HKCU\Screen Vorn\Screen Saver'
FULL_SCREEN_TITLE='Full Screen - Screen Saver Window '
DIALOG_TITLE='Screen Saver (Vorn)'
# Control identifiers of the dialog (config_dialog.h).
ID_BANNER=101
ID_SOUND=102
ID_CHOOSE=106
ID_PANEL=107
ID_PICTURES=110

fail() { echo "FAIL: $*" >&2; exit 1; }
note() { echo "-- $*"; }

# The prefix has no window manager: Wine is told to manage its windows itself, or it waits
# two seconds for a manager that never answers whenever a window goes away. Once per prefix.
# `wine reg` has been seen to fail now and then, silently, right after the previous case had
# ended (add, and query of a key that is there). Every change to the registry goes through
# here: tried again before giving up, and a failure named rather than an exit without a word.
wine_reg() {  # reg's arguments...
  local try
  for try in 1 2 3 4 5; do
    wine reg "$@" >/dev/null 2>&1 && return 0
    sleep 0.5
  done
  fail "wine reg $* failed five times"
}
# Prints the data of the default value of key $1 (REG_SZ), empty when the key has none. A
# query that fails is tried again: the key may be there, and saying "none" would lose it.
reg_default() {
  local try listing
  for try in 1 2 3 4 5; do
    listing=$(wine reg query "$1" /ve 2>/dev/null) && break
    listing=""
    sleep 0.5
  done
  printf '%s\n' "$listing" | tr -d '\r' | awk '/REG_SZ/ { sub(/^.*REG_SZ[ \t]+/, ""); print }'
}

if [ ! -e "$WINEPREFIX/.vorn-e2e-ready" ]; then
  wine_reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f
  touch "$WINEPREFIX/.vorn-e2e-ready"
fi

reg_reset() { wine reg delete "$KEY" /f >/dev/null 2>&1 || true; }
reg_set() { wine_reg add "$SECTION" /v "$1" /t REG_SZ /d "$2" /f; }
# "TYPE|DATA" of a value of the section, empty when it is missing.
# A missing value fails the query as a failed query does; it is asked three times before it
# counts as missing.
reg_get() {
  local try listing=""
  for try in 1 2 3; do
    listing=$(wine reg query "$SECTION" /v "$1" 2>/dev/null) && break
    listing=""
    sleep 0.3
  done
  printf '%s\n' "$listing" | tr -d '\r' |
    awk -v n="$1" '$1 == n { t = $2; $1 = ""; $2 = ""; sub(/^ +/, ""); print t "|" $0 }'
}
expect_value() {
  local got
  got=$(reg_get "$1")
  [ "$got" = "REG_SZ|$2" ] || fail "\"$1\" is '$got', expected REG_SZ '$2'"
}

saver_rc="$work/saver.rc"
saver_pid="$work/saver.pid"
# Starts vorn.scr with ${saver_args[@]}, behind an optional command prefix (env ...). Its exit
# code lands in $saver_rc; its process id (Wine's loader becomes the Windows process) in
# $saver_pid, so that a failing case can end exactly the process it started.
start_saver() {
  rm -f "$saver_rc" "$saver_pid"
  (
    set +e
    "$@" wine "$scr" "${saver_args[@]}" &
    echo $! >"$saver_pid"
    wait $!
    echo $? >"$saver_rc"
  ) </dev/null >"$work/saver.log" 2>&1 &
  while [ ! -s "$saver_pid" ]; do sleep 0.05; done
}
saver_running() { [ ! -s "$saver_rc" ]; }
# Waits up to $1 seconds for the saver to end; prints its exit code.
wait_exit() {
  local deadline=$((SECONDS + $1))
  while saver_running; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.05
  done
  cat "$saver_rc"
}
# Waits until the window titled $1 is there and has the keyboard focus, so that keys typed
# next reach it.
wait_window() {  # title, seconds
  local deadline=$((SECONDS + $2)) pattern window
  pattern="^$(printf '%s' "$1" | sed 's/[()]/\\&/g')\$"
  until window=$(xdotool search --name "$pattern" 2>/dev/null | head -n 1) && [ -n "$window" ] &&
    [ "$(xdotool getwindowfocus 2>/dev/null)" = "$window" ]; do
    saver_running || fail "vorn.scr ended before its window \"$1\" appeared"
    [ $SECONDS -lt $deadline ] || fail "no focused window \"$1\" within $2 s"
    sleep 0.2
  done
}
end_saver_with_key() {
  xdotool key space
  local code
  code=$(wait_exit 30) || fail "vorn.scr did not end after a key"
  [ "$code" = 0 ] || fail "exit code $code"
}
cleanup() {
  if [ -s "$saver_pid" ] && saver_running; then
    kill -9 "$(cat "$saver_pid")" 2>/dev/null || true
  fi
}
trap cleanup EXIT

# The share, in percent, of the background picture's lit (non-black) pixels that the picture
# $1 shows unchanged at the same places. A black screen gives 0; the playfield, where the
# actors cover a small part of the background, gives nearly 100.
background_shown() {
  local differ="$work/differ.png" lit="$work/lit.png"
  convert "$1" "$2" -compose difference -composite -separate -evaluate-sequence max \
    -threshold 0 "$differ"
  convert "$2" -separate -evaluate-sequence max -threshold 0 "$lit"
  convert "$differ" "$lit" -compose multiply -composite "$lit" -format '%[fx:mean]\n' info: |
    { read -r d; read -r l; awk -v d="$d" -v l="$l" 'BEGIN { print (l > 0) ? int(100 * (1 - d / l)) : 0 }'; }
}

screen_size() { xwininfo -root | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w, h }'; }
screenshot() { xwd -root -silent | convert xwd:- "$1"; }

# --- The full screen: the playfield on the screen, and a key that ends it. -----------------
case_fullscreen_key() {
  reg_reset
  reg_set Type_Scrren 3  # the built-in background, which the picture can be checked against
  saver_args=(/s)
  start_saver
  wait_window "$FULL_SCREEN_TITLE" 90
  read -r sw sh < <(screen_size)
  local left=$((sw / 2 - 400)) top=$((sh / 2 - 300))
  # The playfield shows the built-in background at its place; the rest of the screen is the
  # window's black. Frames keep coming, so look until the first ones are there.
  local deadline=$((SECONDS + 60)) matching=0 outside=1
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$work/screen.png"
    convert "$work/screen.png" -crop "800x600+$left+$top" +repage "$work/field.png"
    matching=$(background_shown "$work/field.png" "$background_bmp")
    outside=$(convert "$work/screen.png" -crop "${left}x${sh}+0+0" +repage -format '%[max]' info:)
    [ "$matching" -ge 60 ] && [ "$outside" = 0 ] && break
    sleep 1
  done
  note "playfield: ${matching}% of the background's lit pixels shown; left margin max $outside"
  [ "$matching" -ge 60 ] || fail "the playfield does not show the game's background"
  [ "$outside" = 0 ] || fail "the screen outside the playfield is not black"
  cp "$work/screen.png" "$out/fullscreen.png"
  local colours
  colours=$(convert "$work/screen.png" -crop "800x600+$left+$top" -unique-colors -format '%w' info:)
  [ "$colours" -gt 100 ] || fail "only $colours colours on the playfield"

  local start=$(date +%s%N)
  end_saver_with_key
  note "ended with 0, $(( ($(date +%s%N) - start) / 1000000 )) ms after the key"
}

# --- Mouse movement: six pass, the seventh within a timer period ends the saver. ------------
moves() {  # count, starting x: paced moves, each one to a new position
  local args=() i
  for ((i = 0; i < $1; i++)); do
    args+=(mousemove $(($2 + 17 * i)) $((200 + 11 * i)) sleep 0.1)
  done
  xdotool "${args[@]}"
}
case_fullscreen_mouse() {
  reg_reset
  saver_args=(/s)
  start_saver
  wait_window "$FULL_SCREEN_TITLE" 90
  sleep 2.5  # past the first refill, whatever moves came with the window's appearance
  moves 6 100
  # Six movements never end it: the refill only ever adds grace.
  sleep 3
  saver_running || fail "six mouse movements ended the saver"
  note "six movements: still running"
  # Seven in a row end it, unless a refill tick fell among them (or a busy saver saw two
  # moves as one); then a later seven do.
  local burst
  for burst in 1 2 3 4 5 6; do
    moves 7 $((300 + 40 * burst))
    if code=$(wait_exit 3); then
      [ "$code" = 0 ] || fail "exit code $code"
      note "seven movements ended it with 0 (burst $burst)"
      return 0
    fi
  done
  fail "seven mouse movements in a row did not end the saver"
}

# --- Alt+F4 and F10 (both WM_SYSKEYDOWN) end the saver too. ----------------------------------
case_fullscreen_system_keys() {
  local keys
  for keys in alt+F4 F10; do
    reg_reset
    saver_args=(/s)
    start_saver
    wait_window "$FULL_SCREEN_TITLE" 90
    xdotool key "$keys"
    code=$(wait_exit 30) || fail "$keys did not end the saver"
    [ "$code" = 0 ] || fail "exit code $code after $keys"
    note "$keys ended it with 0"
  done
}

# --- The password double: refused keeps the saver, accepted ends it. ------------------------
installed_cpl="$WINEPREFIX/drive_c/windows/system32/PASSWORD.CPL"
# The other cases run without a password library; this one puts it back as it found it.
uninstall_password_double() {
  cleanup
  rm -f "$installed_cpl"
  wine reg delete 'HKCU\Control Panel\desktop' /v ScreenSaveUsePassword /f >/dev/null 2>&1 || true
}
case_password() {
  local answer="$work/answer" log="$work/password.log"
  trap uninstall_password_double EXIT
  cp "$password_cpl" "$installed_cpl"
  wine_reg add 'HKCU\Control Panel\desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 1 /f
  reg_reset
  echo 0 >"$answer"
  : >"$log"
  saver_args=(/s)
  # The double keeps its "dialog" open for six seconds each time it is asked.
  start_saver env VORN_PASSWORD_ANSWER="$(winepath -w "$answer" 2>/dev/null)" \
    VORN_PASSWORD_LOG="$(winepath -w "$log" 2>/dev/null)" VORN_PASSWORD_WAIT_MS=6000
  wait_window "$FULL_SCREEN_TITLE" 90
  xdotool key space
  wait_for 30 grep -q '^begin' "$log" || fail "the password library was not asked"
  note "while asking: $(head -n 1 "$log")"
  grep -q '^begin cursor=1 ' "$log" || fail "the cursor is hidden while the password is asked"
  grep -q ' running=1$' "$log" || fail "the system is not told that a screen saver runs"
  # Behind the open dialog the game goes on.
  screenshot "$work/asking1.png"
  sleep 1
  screenshot "$work/asking2.png"
  ! grep -q '^asked' "$log" || fail "the dialog closed before the screen could be looked at"
  local changed
  changed=$(compare -metric AE "$work/asking1.png" "$work/asking2.png" null: 2>&1 || true)
  note "while asking: $changed pixels changed in a second"
  [ "${changed%% *}" -gt 0 ] 2>/dev/null || fail "the game stood still behind the password dialog"
  wait_for 30 grep -q '^asked' "$log" || fail "the password library did not answer"
  grep -qx "asked class=VornFullScreen caption=$FULL_SCREEN_TITLE answer=0" "$log" ||
    fail "asked with another window: $(cat "$log")"
  sleep 2
  saver_running || fail "a refused password ended the saver"
  xdotool search --name "^Full Screen - Screen Saver Window \$" >/dev/null || fail "window gone"
  note "refused: still running"
  echo 1 >"$answer"
  xdotool key space
  code=$(wait_exit 60) || fail "an accepted password did not end the saver"
  [ "$code" = 0 ] || fail "exit code $code"
  [ "$(grep -c '^asked' "$log")" -eq 2 ] || fail "asked $(grep -c '^asked' "$log") times"
  note "accepted: ended with 0"
  # The library is freed at the end of each attempt: after the refusal the cursor was hidden
  # again with the flag still on; after the acceptance the cursor shows and the flag is off.
  [ "$(grep '^freed' "$log" | tr '\n' ' ')" = "freed cursor=0 running=1 freed cursor=1 running=0 " ] ||
    fail "cursor and flag as the attempts ended: $(grep '^freed' "$log" | tr '\n' ' ')"
}

# --- A mouse button on the real window ends the saver; cursor and flag are restored. --------
case_fullscreen_click() {
  local log="$work/password.log"
  trap uninstall_password_double EXIT
  # The double only watches here: with "ScreenSaveUsePassword" 0 nothing is asked, and the
  # library, freed after the saver has closed, reports the cursor and the flag at that moment.
  cp "$password_cpl" "$installed_cpl"
  wine_reg add 'HKCU\Control Panel\desktop' /v ScreenSaveUsePassword /t REG_DWORD /d 0 /f
  reg_reset
  : >"$log"
  saver_args=(/s)
  start_saver env VORN_PASSWORD_LOG="$(winepath -w "$log" 2>/dev/null)"
  wait_window "$FULL_SCREEN_TITLE" 90
  sleep 2.5  # past the first refill, whatever moves came with the window's appearance
  saver_running || fail "the saver ended before the click"
  xdotool mousedown 1
  code=$(wait_exit 30) || { xdotool mouseup 1; fail "a mouse button did not end the saver"; }
  xdotool mouseup 1
  [ "$code" = 0 ] || fail "exit code $code"
  [ "$(grep -v '^begin\|^asked' "$log" | tr -d '\r')" = "freed cursor=1 running=0" ] ||
    fail "after the click: $(cat "$log")"
  ! grep -q '^begin' "$log" || fail "a password was asked for with ScreenSaveUsePassword 0"
  note "a mouse button ended it with 0; then $(cat "$log")"
}

# --- /a HWND: the system's password change with "SCRSAVE", the window, 0 and 0. -------------
installed_mpr="$WINEPREFIX/drive_c/windows/system32/mpr.dll"
uninstall_mpr_double() {
  cleanup
  [ ! -e "$work/mpr.dll.saved" ] || mv -f "$work/mpr.dll.saved" "$installed_mpr"
}
case_password_change() {
  local log="$work/mpr.log"
  trap uninstall_mpr_double EXIT
  # Wine's own mpr.dll stays the one every other program loads; only this run asks for ours.
  [ ! -e "$installed_mpr" ] || cp -p "$installed_mpr" "$work/mpr.dll.saved"
  cp "$mpr_dll" "$installed_mpr"
  : >"$log"
  saver_args=(/a 1234)
  start_saver env WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}mpr=n" \
    VORN_MPR_LOG="$(winepath -w "$log" 2>/dev/null)"
  code=$(wait_exit 60) || fail "the password change did not end"
  [ "$code" = 0 ] || fail "exit code $code"
  [ "$(tr -d '\r' <"$log")" = "PwdChangePasswordA provider=SCRSAVE parent=1234 reserved=0,0" ] ||
    fail "the system's password change was called as: '$(cat "$log")'"
  note "$(cat "$log")"
}

# --- A fresh user: defaults, and the empty key left behind. ---------------------------------
# The key exists, with no value and no subkey in it. (`wine reg query` lists an empty key as
# nothing at all, and fails for a missing one.)
empty_key_only() {
  local listing
  listing=$(wine reg query "$KEY" /s 2>/dev/null) || fail "there is no key \"Screen Vorn\""
  listing=$(printf '%s\n' "$listing" | tr -d '\r' | sed -e '/^\s*$/d' -e '/^HKEY_CURRENT_USER\\Screen Vorn$/d')
  [ -z "$listing" ] || fail "the key is not empty: $listing"
}
case_fresh_settings() {
  reg_reset
  saver_args=(/s)
  start_saver
  wait_window "$FULL_SCREEN_TITLE" 90
  end_saver_with_key
  empty_key_only
  note "full screen left the empty key"
  reg_reset
  saver_args=(/c)
  start_saver
  wait_window "$DIALOG_TITLE" 90
  local state
  state=$(wine "$probe" dialog-state | tr -d '\r')
  [ "$state" = "speed=5 sound=0 choice=0 choose=0" ] || fail "defaults shown as: $state"
  xdotool key Escape
  code=$(wait_exit 30) || fail "Esc did not close the dialog"
  [ "$code" = 0 ] || fail "exit code $code"
  empty_key_only
  note "dialog showed the defaults and left the empty key"
}

dialog_screenshot() {
  local x y w h
  read -r x y w h < <(wine "$probe" where-dialog | tr -d '\r')
  xwd -root -silent | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage "$1"
}

# --- The dialog's OK: clamped values shown, all seven written. ------------------------------
case_dialog_ok() {
  reg_reset
  reg_set Speed 12
  reg_set SB 1
  reg_set Type_Scrren 7
  reg_set NameFileBmp 'keep.bmp'
  reg_set DirNameFileBmp 'C:\keep\'
  reg_set DirNameFile_Background 'C:\pics\'
  reg_set NameFile_Background 'C:\pics\missing.bmp'
  saver_args=(/c)
  start_saver
  wait_window "$DIALOG_TITLE" 90
  local state
  state=$(wine "$probe" dialog-state | tr -d '\r')
  [ "$state" = "speed=10 sound=1 choice=3 choose=0" ] || fail "stored values shown as: $state"
  dialog_screenshot "$out/dialog.png"
  wine "$probe" dialog-click $ID_PICTURES
  wine "$probe" dialog-click $ID_SOUND
  wine "$probe" dialog-speed 3
  state=$(wine "$probe" dialog-state | tr -d '\r')
  [ "$state" = "speed=3 sound=0 choice=2 choose=1" ] || fail "after the changes: $state"
  xdotool key Return
  code=$(wait_exit 30) || fail "Enter did not close the dialog"
  [ "$code" = 0 ] || fail "exit code $code"
  expect_value Speed 3
  expect_value SB 0
  expect_value Type_Scrren 2
  expect_value NameFileBmp 'keep.bmp'
  expect_value DirNameFileBmp 'C:\keep\'
  expect_value DirNameFile_Background 'C:\pics\'
  expect_value NameFile_Background 'C:\pics\missing.bmp'
  note "OK stored the seven values"

  # OK without any change on a fresh key still writes all seven.
  reg_reset
  start_saver
  wait_window "$DIALOG_TITLE" 90
  xdotool key Return
  code=$(wait_exit 30) || fail "Enter did not close the dialog"
  expect_value Speed 5
  expect_value SB 0
  expect_value Type_Scrren 0
  local name
  for name in NameFileBmp DirNameFileBmp DirNameFile_Background NameFile_Background; do
    expect_value "$name" ''
  done
  note "OK without changes stored the seven defaults"
}

# --- The dialog's Cancel: nothing written. --------------------------------------------------
case_dialog_cancel() {
  reg_reset
  reg_set Speed 2
  reg_set Type_Scrren 1
  saver_args=(/c)
  start_saver
  wait_window "$DIALOG_TITLE" 90
  wine "$probe" dialog-click $ID_PICTURES
  wine "$probe" dialog-click $ID_SOUND
  wine "$probe" dialog-speed 9
  xdotool key Escape
  code=$(wait_exit 30) || fail "Esc did not close the dialog"
  [ "$code" = 0 ] || fail "exit code $code"
  expect_value Speed 2
  expect_value Type_Scrren 1
  [ -z "$(reg_get SB)" ] || fail "SB was written"
  [ -z "$(reg_get NameFileBmp)" ] || fail "NameFileBmp was written"
  note "Cancel stored nothing"
}

# --- The picture chooser: the chosen file previewed, stored, and its folder remembered. ------
click_control() {  # a real click in the middle of the dialog's control $1
  local x y w h
  read -r x y w h < <(wine "$probe" where "$1" | tr -d '\r')
  xdotool mousemove $((x + w / 2)) $((y + h / 2)) click 1
}
show_background_page() {
  local x y w h
  read -r x y w h < <(wine "$probe" where-dialog | tr -d '\r')
  # The "Background" tab, the second one along the top of the page control.
  xdotool mousemove $((x + 130)) $((y + 32)) click 1
  wait_for 10 wine "$probe" visible $ID_PANEL || fail "the Background page did not show"
}
# "left-top right-top left-bottom right-bottom" mean colours of the preview panel, as
# r/g/b percentages.
panel_quadrants() {
  local x y w h q out=""
  read -r x y w h < <(wine "$probe" where $ID_PANEL | tr -d '\r')
  xwd -root -silent | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage "$work/panel.png"
  for q in "0 0" "1 0" "0 1" "1 1"; do
    read -r qx qy <<<"$q"
    out+=$(convert "$work/panel.png" -crop "$((w / 2 - 20))x$((h / 2 - 20))+$((qx * w / 2 + 10))+$((qy * h / 2 + 10))" +repage \
      -format '%[fx:round(100*mean.r)]/%[fx:round(100*mean.g)]/%[fx:round(100*mean.b)] ' info:)
  done
  echo "${out% }"
}
choose_file() {  # the file to type into the chooser, or "" to cancel it
  click_control $ID_CHOOSE
  wait_for 60 xdotool search --name '^Open$' || fail "the picture chooser did not open"
  sleep 1
  if [ -n "$1" ]; then
    xdotool type --delay 30 "$1"
    xdotool key Return
  else
    xdotool key Escape
  fi
  local deadline=$((SECONDS + 30))
  while xdotool search --name '^Open$' >/dev/null 2>&1; do
    [ $SECONDS -lt $deadline ] || fail "the picture chooser did not close"
    sleep 0.2
  done
}
# Red, green, blue, yellow, each at 90 % or more of its channels and under 10 % of the others.
FULL='(9[0-9]|100)'
NONE='[0-9]'
QUADRANTS_SHOWN="^$FULL/$NONE/$NONE $NONE/$FULL/$NONE $NONE/$NONE/$FULL $FULL/$FULL/$NONE\$"
case_dialog_picture() {
  local folder="$work/pictures" picture junk quadrants
  mkdir -p "$folder"
  picture="$folder/quadrants.bmp"
  junk="$folder/junk.bmp"
  # Red, green, blue and yellow quadrants: easy to find again in the scaled preview.
  convert \( xc:red xc:lime +append \) \( xc:blue xc:yellow +append \) -append -scale 400x300 \
    -type TrueColor BMP3:"$picture"
  head -c 3000 /dev/urandom >"$junk"
  local picture_win folder_win
  picture_win=$(winepath -w "$picture" 2>/dev/null)
  folder_win="$(winepath -w "$folder" 2>/dev/null)\\"  # with its trailing backslash

  reg_reset
  reg_set Type_Scrren 2
  saver_args=(/c)
  start_saver
  wait_window "$DIALOG_TITLE" 90
  show_background_page
  choose_file "$picture_win"
  quadrants=$(panel_quadrants)
  note "preview after choosing: $quadrants"
  [[ $quadrants =~ $QUADRANTS_SHOWN ]] || fail "the preview does not show the chosen picture"
  dialog_screenshot "$out/dialog_picture.png"
  wine "$probe" dialog-click 1  # OK
  code=$(wait_exit 30) || fail "OK did not close the dialog"
  expect_value NameFile_Background "$picture_win"
  expect_value DirNameFile_Background "$folder_win"
  note "stored: the picture and its folder"

  # The next dialog previews the stored picture; a cancelled first choice forgets the folder.
  start_saver
  wait_window "$DIALOG_TITLE" 90
  show_background_page
  quadrants=$(panel_quadrants)
  [[ $quadrants =~ $QUADRANTS_SHOWN ]] || fail "the stored picture is not previewed: $quadrants"
  choose_file ""
  wine "$probe" dialog-click 1
  code=$(wait_exit 30) || fail "OK did not close the dialog"
  expect_value NameFile_Background "$picture_win"
  expect_value DirNameFile_Background ''
  note "a cancelled first choice stored an empty folder"

  # A file that is no picture: the preview stays black and the dialog goes on.
  start_saver
  wait_window "$DIALOG_TITLE" 90
  show_background_page
  choose_file "$(winepath -w "$junk" 2>/dev/null)"
  quadrants=$(panel_quadrants)
  [ "$quadrants" = "0/0/0 0/0/0 0/0/0 0/0/0" ] || fail "a file that is no picture shows: $quadrants"
  saver_running || fail "the dialog ended"
  wine "$probe" dialog-click 1
  code=$(wait_exit 30) || fail "OK did not close the dialog after an unreadable picture"
  [ "$code" = 0 ] || fail "exit code $code"
  expect_value NameFile_Background "$(winepath -w "$junk" 2>/dev/null)"
  note "an unreadable file left the preview black; OK still stored it"
}

# --- Picture paths outside the code page: chosen with a preview, stored, shown by /s. -------
# "left-top right-top left-bottom right-bottom" mean colours of the picture inside the
# chooser's preview pane (the pane's plain face trimmed away), as r/g/b percentages.
chooser_quadrants() {
  local x y w h q out="" pw ph
  read -r x y w h < <(wine "$probe" where-chooser preview | tr -d '\r')
  xwd -root -silent | convert xwd:- -crop "${w}x${h}+${x}+${y}" +repage -shave 3x3 -trim \
    +repage "$work/chooser.png"
  read -r pw ph < <(convert "$work/chooser.png" -format '%w %h\n' info:)
  for q in "0 0" "1 0" "0 1" "1 1"; do
    read -r qx qy <<<"$q"
    out+=$(convert "$work/chooser.png" -crop "$((pw / 2 - 4))x$((ph / 2 - 4))+$((qx * pw / 2 + 2))+$((qy * ph / 2 + 2))" +repage \
      -format '%[fx:round(100*mean.r)]/%[fx:round(100*mean.g)]/%[fx:round(100*mean.b)] ' info:)
  done
  echo "${out% }"
}
wide_folders=()
remove_wide_folders() {
  cleanup
  [ ${#wide_folders[@]} -eq 0 ] || rm -rf "${wide_folders[@]}"
}
case_picture_wide_paths() {
  # Names in Cyrillic with the euro sign, and in Chinese: outside the system's code page.
  export LC_ALL=C.UTF-8
  local drive_c="$WINEPREFIX/drive_c" folder name state quadrants share
  trap remove_wide_folders EXIT
  for name in 'Bilder/Фото €.bmp' '写真/星.bmp'; do
    folder=${name%/*}
    mkdir -p "$drive_c/$folder"
    wide_folders+=("$drive_c/$folder")
    convert \( xc:red xc:lime +append \) \( xc:blue xc:yellow +append \) -append -scale 800x600 \
      -type TrueColor BMP3:"$drive_c/$name"
    local windows_name="C:\\${name//\//\\}" windows_folder="C:\\$folder\\"
    reg_reset
    reg_set Type_Scrren 2
    reg_set DirNameFile_Background "$windows_folder"  # the chooser opens there
    saver_args=(/c)
    start_saver
    wait_window "$DIALOG_TITLE" 90
    show_background_page
    click_control $ID_CHOOSE
    wait_for 60 xdotool search --name '^Open$' || fail "the picture chooser did not open"
    # The one picture of the folder, selected in the list, shows in the preview pane.
    local x y w h
    wait_for 30 wine "$probe" where-chooser list >/dev/null || fail "no file list in the chooser"
    sleep 1
    read -r x y w h < <(wine "$probe" where-chooser list | tr -d '\r')
    xdotool mousemove $((x + 40)) $((y + 10)) click 1
    sleep 1
    quadrants=$(chooser_quadrants)
    note "$name in the chooser's preview: $quadrants"
    [[ $quadrants =~ $QUADRANTS_SHOWN ]] || fail "the chooser does not preview $name"
    [ "$folder" != 写真 ] || xwd -root -silent | convert xwd:- "$out/picture_chooser.png"
    wine "$probe" chooser-ok
    wait_for 30 eval '! xdotool search --name "^Open\$" >/dev/null 2>&1' ||
      fail "the picture chooser did not close"
    quadrants=$(panel_quadrants)
    [[ $quadrants =~ $QUADRANTS_SHOWN ]] || fail "the dialog does not preview $name: $quadrants"
    wine "$probe" dialog-click 1  # OK
    code=$(wait_exit 30) || fail "OK did not close the dialog"
    state=$(wine "$probe" setting NameFile_Background | tr -d '\r')
    [ "$state" = "REG_SZ|$windows_name" ] || fail "stored as '$state', not '$windows_name'"
    state=$(wine "$probe" setting DirNameFile_Background | tr -d '\r')
    [ "$state" = "REG_SZ|$windows_folder" ] || fail "folder stored as '$state'"
    note "stored: $windows_name"

    saver_args=(/s)
    start_saver
    wait_window "$FULL_SCREEN_TITLE" 90
    share=$(wait_for_background "$drive_c/$name")
    note "$name: ${share}% of it shown full screen"
    [ "$share" -ge 60 ] || fail "the full screen does not show $name"
    end_saver_with_key
  done
}

# --- The About button: the registered browser, shown, with the maker's address. ------------
BROWSER_KEY='HKLM\Software\CLASSES\htmlfile\shell\open\command'
saved_browser=""
restore_browser() {
  cleanup
  if [ -n "$saved_browser" ]; then
    wine reg add "$BROWSER_KEY" /ve /d "$saved_browser" /f >/dev/null 2>&1 || true
  else
    wine reg delete "$BROWSER_KEY" /ve /f >/dev/null 2>&1 || true
  fi
}
wait_for() {  # seconds, command...: polls the command until it succeeds
  local deadline=$((SECONDS + $1))
  shift
  until "$@"; do
    [ $SECONDS -lt $deadline ] || return 1
    sleep 0.2
  done
}
case_about_button() {
  local log="$work/browser.log" browser
  # The dialog cuts the registered command at its first "-" (where the browser's options
  # begin), so the stand-in browser must sit at a path without one: a checkout's folder may
  # well have one. Inside the prefix it is C:\vornbrowser\browser.exe.
  local drive_c="$WINEPREFIX/drive_c"
  mkdir -p "$drive_c/vornbrowser"
  cp "$fake_browser" "$drive_c/vornbrowser/browser.exe"
  browser='C:\vornbrowser\browser.exe'
  saved_browser=$(reg_default "$BROWSER_KEY")
  trap restore_browser EXIT
  wine_reg add "$BROWSER_KEY" /ve /d "\"$browser\" -nohome" /f
  reg_reset
  : >"$log"
  saver_args=(/c)
  start_saver env VORN_BROWSER_LOG="$(winepath -w "$log" 2>/dev/null)"
  wait_window "$DIALOG_TITLE" 90
  wine "$probe" dialog-press $ID_BANNER || fail "no dialog to press"
  wait_for 30 grep -q '^command=' "$log" || fail "the browser was not started"
  note "browser started: $(tr -d '\r' <"$log" | tr '\n' ' ')"
  grep -qx 'flags=1 show=1' "$log" || fail "the browser was not started in the shown state"
  grep -qxF "command=\"$browser\" https://vorn.example.org/" "$log" ||
    fail "not the registered browser with the address"

  # A command that would not fit the 512-character buffer is not started: the message box.
  wine_reg add "$BROWSER_KEY" /ve /d "\"$browser\" $(printf 'a%.0s' {1..600})" /f
  : >"$log"
  wine "$probe" dialog-press $ID_BANNER
  local box=""
  wait_for 30 eval 'box=$(wine "$probe" message-box 2>/dev/null | tr -d "\r")' ||
    fail "no message box for a command that does not fit"
  [ "$box" = "text=Current web-browser not found. owner=$DIALOG_TITLE" ] || fail "message box: $box"
  note "too long a command: $box"
  wine "$probe" close-message-box
  sleep 1
  [ ! -s "$log" ] || fail "a command that does not fit was started: $(cat "$log")"
  saver_running || fail "the dialog closed"
  xdotool key Escape
  code=$(wait_exit 30) || fail "Esc did not close the dialog"
  [ "$code" = 0 ] || fail "exit code $code"
}

# --- Backgrounds: the desktop as it was, a picture file, a file that is no picture. ---------
# Waits until the playfield shows at least 60 % of picture $1's lit pixels; prints the share.
wait_for_background() {
  read -r sw sh < <(screen_size)
  local deadline=$((SECONDS + 60)) share=0
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$work/screen.png"
    convert "$work/screen.png" -crop "800x600+$((sw / 2 - 400))+$((sh / 2 - 300))" +repage \
      "$work/field.png"
    share=$(background_shown "$work/field.png" "$1")
    [ "$share" -ge 60 ] && break
    sleep 1
  done
  echo "$share"
}
case_background_picture() {
  local picture="$work/picture.bmp" share
  convert -size 800x600 gradient:'#2040ff-#ffd020' -type TrueColor BMP3:"$picture"
  reg_reset
  reg_set Type_Scrren 2
  reg_set NameFile_Background "$(winepath -w "$picture" 2>/dev/null)"
  saver_args=(/s)
  start_saver
  wait_window "$FULL_SCREEN_TITLE" 90
  share=$(wait_for_background "$picture")
  note "the picture file: ${share}% of it shown"
  [ "$share" -ge 60 ] || fail "the playfield does not show the picture file"
  end_saver_with_key
}
case_background_unreadable() {
  local junk="$work/junk.bmp" share
  head -c 5000 /dev/urandom >"$junk"
  reg_reset
  reg_set Type_Scrren 2
  reg_set NameFile_Background "$(winepath -w "$junk" 2>/dev/null)"
  saver_args=(/s)
  start_saver
  wait_window "$FULL_SCREEN_TITLE" 90
  share=$(wait_for_background "$background_bmp")
  note "a file that is no picture: ${share}% of the built-in background shown"
  [ "$share" -ge 60 ] || fail "the built-in background is not kept"
  end_saver_with_key
}
pattern_pid=""
stop_pattern() {
  cleanup
  [ -z "$pattern_pid" ] || kill -9 "$pattern_pid" 2>/dev/null || true
}
case_background_desktop() {
  trap stop_pattern EXIT
  # The desktop the saver finds: red on the left half of the screen, green on the right.
  wine "$probe" show-pattern </dev/null >/dev/null 2>&1 &
  pattern_pid=$!
  wait_for 60 xdotool search --name '^Vorn test pattern$' || fail "no test pattern"
  sleep 1
  reg_reset
  reg_set Type_Scrren 1
  saver_args=(/s)
  start_saver
  wait_window "$FULL_SCREEN_TITLE" 90
  read -r sw sh < <(screen_size)
  local left=$((sw / 2 - 400)) top=$((sh / 2 - 300)) deadline=$((SECONDS + 60)) l r
  # The desktop scaled into the playfield: its left half red, its right half green. Had it
  # been taken after the saver's own window showed, it would be black.
  while [ $SECONDS -lt $deadline ]; do
    screenshot "$work/screen.png"
    l=$(convert "$work/screen.png" -crop "360x500+$((left + 20))+$((top + 50))" +repage \
      -format '%[fx:round(100*mean.r)] %[fx:round(100*mean.g)]' info:)
    r=$(convert "$work/screen.png" -crop "360x500+$((left + 420))+$((top + 50))" +repage \
      -format '%[fx:round(100*mean.r)] %[fx:round(100*mean.g)]' info:)
    read -r lr lg <<<"$l"
    read -r rr rg <<<"$r"
    [ "$lr" -ge 70 ] && [ "$lg" -le 30 ] && [ "$rg" -ge 70 ] && [ "$rr" -le 30 ] && break
    sleep 1
  done
  note "playfield left half red/green $lr/$lg %, right half $rr/$rg %"
  [ "$lr" -ge 70 ] && [ "$lg" -le 30 ] || fail "the left half does not show the red desktop"
  [ "$rg" -ge 70 ] && [ "$rr" -le 30 ] || fail "the right half does not show the green desktop"
  end_saver_with_key
}

# --- Sound: what the saver plays, captured by an ALSA file device. --------------------------
# Starts the saver with "SB" $1 and an ALSA default device that writes what is played to
# $work/sound.raw (16-bit stereo, raw).
start_with_capture() {
  local home="$work/home"
  mkdir -p "$home"
  cat >"$home/.asoundrc" <<ASOUND
pcm.!default { type file; slave.pcm "null"; file "$work/sound.raw"; format "raw" }
ASOUND
  reg_reset
  reg_set SB "$1"
  reg_set Speed 10  # the fastest pace: the title zooms in and the ship fires soon
  saver_args=(/s)
  start_saver env HOME="$home"
  wait_window "$FULL_SCREEN_TITLE" 90
}
# The largest absolute sample of the 16-bit capture; 0 when there is none.
peak() {
  [ -s "$1" ] || { echo 0; return; }
  od -An -v -t d2 -w32 "$1" | awk '{ for (i = 1; i <= NF; i++) { v = $i < 0 ? -$i : $i; if (v > m) m = v } } END { print m + 0 }'
}
case_sound_on() {
  start_with_capture 1
  # The first sounds come with the title's zoom and the first shots; a slow machine gets there
  # later, so listen until they are there.
  local deadline=$((SECONDS + 90)) p=0
  while [ $SECONDS -lt $deadline ]; do
    sleep 3
    p=$(peak "$work/sound.raw")
    [ "$p" -gt 1000 ] && break
  done
  note "captured $(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0) bytes, peak $p"
  [ "$p" -gt 1000 ] || fail "only silence was played (peak $p)"
  end_saver_with_key
}
case_sound_off() {
  start_with_capture 0
  sleep 10  # long enough for the title's sound and the first shots
  end_saver_with_key
  local p
  p=$(peak "$work/sound.raw")
  note "captured $(stat -c %s "$work/sound.raw" 2>/dev/null || echo 0) bytes, peak $p"
  [ "$p" = 0 ] || fail "sound was played with SB 0 (peak $p)"
}

"case_$case_name"
echo "PASS: $case_name"
rm -rf "$work"
