#!/usr/bin/env bash
# Builds and runs every test: the unit tests natively, under the sanitizers and, built
# for Windows, under Wine; the GDI comparison; the fuzzers of outside input for a bounded time.
#
# Meant for a throwaway machine or container (CI's): it changes the system it runs on. It
# installs the Debian packages of scripts/lib.sh (with sudo when not root), creates the
# system user vorn-e2e for the run under a real xscreensaver, installs and removes the vorn
# .deb (a vorn package installed before is saved with dpkg-repack and put back), and starts
# Xvfb and Xorg servers of its own. Tests that cannot run here (not root, ...) are skipped by
# name and counted in the closing line (scripts/skip.sh).
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/skip.sh"
cd "$VORN_ROOT"
vorn_install "${VORN_BUILD_PACKAGES[@]}" "${VORN_TEST_PACKAGES[@]}"
jobs=$(vorn_jobs)
FUZZ_SECONDS=${VORN_FUZZ_SECONDS:-60}
VORN_SKIPS=$(mktemp /tmp/vorn-skips.XXXXXX)
export VORN_SKIPS
trap 'rm -f "$VORN_SKIPS"' EXIT

step() { printf '\n==== %s\n' "$*"; }
# ctest with its skipped tests recorded by name.
run_ctest() {
  local log
  log=$(mktemp /tmp/vorn-ctest.XXXXXX)
  local status=0
  ctest "$@" 2>&1 | tee "$log" || status=$?
  vorn_skip_ctest "$log"
  rm -f "$log"
  return $status
}

step "Linux build and unit tests"
cmake --preset dev >/dev/null
cmake --build --preset dev -j"$jobs"
run_ctest --preset dev -j"$jobs"

step "vorn on X11 end to end: Xvfb, xdotool, ALSA capture, a real xscreensaver"
bash tests/platform/x11/run_e2e.sh build/dev/src/platform/x11/vorn \
  build/dev/tests/platform/x11/x11_probe assets
step "vorn on Wayland end to end: headless Sway (two outputs) and Weston, grim, wtype, swayidle"
if [ "$(id -u)" -ne 0 ]; then
  # The compositors run as a user of their own (Sway refuses root), made and used through root.
  vorn_skip "Wayland end to end" "needs root to run the compositors as a user of their own"
else
  bash tests/platform/wayland/harness_e2e.sh build/dev/tests/platform/wayland/wl_pointer_probe \
    build/dev/tests/platform/wayland/wl_input_fixture
  bash tests/platform/wayland/wayland_e2e.sh build/dev/src/platform/x11/vorn \
    build/dev/src/platform/x11/vorn-wayland assets build/dev/tests/platform/wayland/wl_pointer_probe
  bash tests/platform/wayland/pointer_e2e.sh build/dev/src/platform/x11/vorn \
    build/dev/src/platform/x11/vorn-wayland build/dev/tests/platform/wayland/wl_pointer_probe
  bash tests/platform/wayland/idle_lock_e2e.sh build/dev/src/platform/x11/vorn \
    build/dev/src/platform/x11/vorn-wayland
  bash tests/platform/wayland/session_e2e.sh build/dev/src/platform/x11/vorn \
    build/dev/src/platform/x11/vorn-wayland
  bash tests/platform/wayland/gnome_focus_e2e.sh build/dev/src/platform/x11/vorn \
    build/dev/src/platform/x11/vorn-wayland build/dev/tests/platform/wayland/wl_input_fixture
fi
step "Vorn on GNOME Shell and KWin end to end: the saver, started on idle, the lock shield"
if [ "$(id -u)" -ne 0 ]; then
  vorn_skip "GNOME Shell end to end" "needs root to run the compositor as a user of its own"
  vorn_skip "KWin end to end" "needs root to run the compositor as a user of its own"
else
  bash tests/platform/wayland/gnome_e2e.sh build/dev/src/platform/x11/vorn \
    build/dev/src/platform/x11/vorn-wayland build/dev/src/platform/x11/vorn-idle assets \
    build/dev/tests/platform/wayland/wl_input_fixture
  bash tests/platform/wayland/kwin_e2e.sh build/dev/src/platform/x11/vorn \
    build/dev/src/platform/x11/vorn-wayland build/dev/src/platform/x11/vorn-idle assets \
    build/dev/tests/platform/wayland/wl_input_fixture build/dev/tests/platform/wayland/wl_fake_input
fi
step "The settings window (vorn-settings, GTK 3) end to end under Xvfb"
bash tests/platform/gtk/settings_e2e.sh build/dev/src/platform/x11/vorn \
  build/dev/src/platform/headless/vorn-render build/dev/tests/platform/x11/x11_probe
bash tests/platform/x11/zoom_e2e.sh build/dev/src/platform/x11/vorn

step "The web page (Emscripten) in headless Chromium: built, zipped, served, played"
bash tests/platform/web/web_e2e.sh build/dev/src/platform/headless/vorn-render \
  build/dev/tests/platform/web/web_sound_replay

step "Unit tests under AddressSanitizer and UndefinedBehaviorSanitizer"
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 run_ctest --preset sanitize -j"$jobs"
# The soak (100000 frames, about 12 minutes of one core) runs beside the Windows build, which
# is what else keeps the machine busy; its result is awaited before the Wine tests.
soak_log=build/soak.log
bash tests/soak/run_soak.sh build/sanitize/src/platform/headless/vorn-render >"$soak_log" 2>&1 &
soak_pid=$!

step "Windows build (MinGW-w64)"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
step "The sanitizer soak of vorn-render"
soak_status=0
wait "$soak_pid" || soak_status=$?
tail -n 20 "$soak_log"
[ "$soak_status" -eq 0 ] || { echo "The soak failed (status $soak_status)."; exit 1; }

step "The Windows tests under Wine"
# One Wine prefix for this run, started once; wineserver stays up between the tests.
WINEPREFIX=$(mktemp -d /tmp/vorn-wine.XXXXXX)
VORN_CTEST_LOG=$(mktemp /tmp/vorn-ctest.XXXXXX)
export WINEPREFIX WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" VORN_CTEST_LOG
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
  set -eo pipefail
  wineserver -p 60              # keep the server up between tests (before wineboot starts one)
  wineboot -i >/dev/null 2>&1 || true
  status=0
  ctest --preset windows -j1 2>&1 | tee "$VORN_CTEST_LOG" || status=$?
  wineserver -k || true
  exit $status
'
rm -rf "$WINEPREFIX"
vorn_skip_ctest "$VORN_CTEST_LOG"
rm -f "$VORN_CTEST_LOG"

step "Packages: the .deb with lintian and apt, the Windows installer under Wine"
bash tests/packaging/package_test.sh

step "Two monitors side by side (Xorg dummy driver): vorn /s and vorn.scr /s under Wine"
bash tests/platform/twomonitor_e2e.sh build/dev/src/platform/x11/vorn \
  build/dev/tests/platform/x11/x11_probe assets build/windows/src/platform/win32/vorn.scr

step "Fuzzing the readers of outside input, ${FUZZ_SECONDS} s each"
bash tests/fuzz/run_fuzz.sh bmp_fuzz "$FUZZ_SECONDS"
bash tests/fuzz/run_fuzz.sh saver_input_fuzz "$FUZZ_SECONDS"

echo
vorn_skip_report
