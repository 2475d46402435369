#!/usr/bin/env bash
# End-to-end under GNOME Shell 43 (headless, no layer shell): started in any state, the saver
# is on top with the keyboard within a second, and says one line only.
# - The Activities overview open (GNOME starts in it): the saver closes it.
# - Another application full screen with the focus: the saver comes above it, and a key
#   reaches the saver (which ends) and not the application.
# - Started with the activation token of the application that launches it: the saver
#   presents its window with it.
# GNOME Shell's JavaScript wants logind on a system bus: a private bus stands in for it.
#
#   gnome_focus_e2e.sh VORN VORN_WAYLAND WL_INPUT_FIXTURE
#
# Run as root (the session runs as an unprivileged user, see wayland_lib.sh). Needs
# gnome-shell, mutter, gnome-screenshot, dbus-daemon and python3-dbus.
set -uo pipefail
VORN=$(realpath "$1")
VORN_WAYLAND=$(realpath "$2")
FIXTURE=$(realpath "$3")
HERE=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/platform/wayland/wayland_lib.sh
source "$HERE/wayland_lib.sh"

wl_setup || exit 1
wl_stage "$VORN" "$VORN_WAYLAND" "$FIXTURE" "$HERE/gnome_keys.py" || exit 1

# The session: the private system bus, then GNOME Shell inside a session bus of its own,
# whose address it leaves in the runtime folder for the commands below.
cat >"$WL_BIN/gnome_session" <<'EOS'
#!/bin/bash
echo "$DBUS_SESSION_BUS_ADDRESS" >"$XDG_RUNTIME_DIR/session_bus"
exec gnome-shell --headless --wayland --no-x11 --virtual-monitor 1280x720 \
  --wayland-display=gnome-0
EOS
chmod 755 "$WL_BIN/gnome_session"
wl_spawn dbus-daemon --session --nofork --nopidfile --address="unix:path=$WL_RUN/system_bus"
for ((i = 0; i < 100; i++)); do [ -S "$WL_RUN/system_bus" ] && break; sleep 0.05; done
wl_spawn DBUS_SYSTEM_BUS_ADDRESS="unix:path=$WL_RUN/system_bus" dbus-run-session -- \
  "$WL_BIN/gnome_session"
SHELL_LOG=$WL_LOG
wl_wait_log "$SHELL_LOG" 'GNOME Shell started' 30 || {
  echo "GNOME Shell did not start:"
  tail -n 20 "$SHELL_LOG"
  exit 1
}
BUS=$(cat "$WL_RUN/session_bus")
WL_DISPLAY=gnome-0
in_session() { wl_as_user DBUS_SESSION_BUS_ADDRESS="$BUS" "$@"; }
overview() {  # true or false
  in_session gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Get org.gnome.Shell OverviewActive |
    grep -o 'true\|false'
}
set_overview() {
  in_session gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell \
    --method org.freedesktop.DBus.Properties.Set org.gnome.Shell OverviewActive "<$1>" >/dev/null
}
# One remote-desktop session for the whole test, so that the seat keeps its devices.
wl_spawn DBUS_SESSION_BUS_ADDRESS="$BUS" /usr/bin/python3 "$WL_BIN/gnome_keys.py" --hold 600 warm
wl_wait_log "$WL_LOG" '^sent$' 10
# The screen's middle, as #rrggbb.
middle() {
  in_session gnome-screenshot -f "$WL_SHOTS/gnome.png" 2>/dev/null &&
    convert "$WL_SHOTS/gnome.png" -alpha off -format '%[hex:p{640,20}]' info: 2>/dev/null
}

start_saver() {
  wl_spawn DBUS_SESSION_BUS_ADDRESS="$BUS" "$WL_BIN/vorn" /s --background default
  SAVER=$WL_PID SAVER_LOG=$WL_LOG
  sleep 1.5
}
key_ends_it() {  # KEYSYM: the key ends the saver with 0
  in_session /usr/bin/python3 "$WL_BIN/gnome_keys.py" "$1" >/dev/null
  wl_wait_exit "$SAVER" 3 && [ "$WL_STATUS" = 0 ]
}
one_line() { [ "$(grep -c . "$SAVER_LOG")" = 1 ] && grep -q 'no layer shell' "$SAVER_LOG"; }

# ---------------------------------------------------------------------------------------
wl_section "Started over the Activities overview"
set_overview true
wl_check "the overview is open before" test "$(overview)" = true
start_saver
wl_check "the saver has closed it" test "$(overview)" = false
wl_check "  ... and shows, black around the playfield ($(middle))" test "$(middle)" = 000000
wl_check "  ... saying one line only: $(tr '\n' '|' <"$SAVER_LOG")" one_line
wl_check "  ... and a key ends it with 0" key_ends_it ff1b
wl_running "$SAVER" && wl_stop "$SAVER"

# ---------------------------------------------------------------------------------------
wl_section "Started over a full-screen application that has the keyboard"
wl_spawn DBUS_SESSION_BUS_ADDRESS="$BUS" "$WL_BIN/wl_input_fixture" --token
FIXTURE_PID=$WL_PID FIXTURE_LOG=$WL_LOG
wl_wait_log "$FIXTURE_LOG" '^ready ' 10
in_session /usr/bin/python3 "$WL_BIN/gnome_keys.py" 61 >/dev/null
wl_check "the application has the keyboard (it got a key)" wl_wait_log "$FIXTURE_LOG" '^key a$' 3
start_saver
wl_check "the saver shows above it ($(middle))" test "$(middle)" = 000000
wl_check "  ... saying one line only: $(tr '\n' '|' <"$SAVER_LOG")" one_line
wl_check "  ... and a key ends it with 0" key_ends_it 62
wl_check "  ... the key did not reach the application" test "$(grep -c '^key b$' "$FIXTURE_LOG")" = 0
wl_running "$SAVER" && wl_stop "$SAVER"

# ---------------------------------------------------------------------------------------
wl_section "Started by an application with its activation token"
# The application asks GNOME Shell for a token, as a launcher does for what it starts; the
# saver hands it on when it presents its window (seen in libwayland's log of its requests).
in_session /usr/bin/python3 "$WL_BIN/gnome_keys.py" 74 >/dev/null
wl_check "the application has a token from GNOME Shell" wl_wait_log "$FIXTURE_LOG" '^token .' 3
token=$(sed -n 's/^token //p' "$FIXTURE_LOG" | tail -n 1)
wl_spawn DBUS_SESSION_BUS_ADDRESS="$BUS" XDG_ACTIVATION_TOKEN="$token" WAYLAND_DEBUG=1 \
  "$WL_BIN/vorn" /s --background default
SAVER=$WL_PID SAVER_LOG=$WL_LOG
sleep 1.5
wl_check "the saver activates its window with that token" \
  grep -qF ".activate(\"$token\", wl_surface@" "$SAVER_LOG"
wl_check "  ... shows above the application ($(middle))" test "$(middle)" = 000000
wl_check "  ... and a key ends it with 0" key_ends_it 62
wl_running "$SAVER" && wl_stop "$SAVER"
wl_stop "$FIXTURE_PID"

echo
if [ "$WL_FAILURES" -eq 0 ]; then echo "GNOME: all passed."; else echo "GNOME: $WL_FAILURES failed."; fi
exit "$WL_FAILURES"
