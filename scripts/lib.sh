# Shared by scripts/run.sh and scripts/test.sh: install what is missing, as root.
set -euo pipefail

VORN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export VORN_ROOT

# Installs the Debian packages given that are not installed yet.
vorn_install() {
  local missing=()
  local p
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}

VORN_BUILD_PACKAGES=(build-essential cmake ninja-build pkg-config googletest libgtest-dev libgmock-dev
  libbenchmark-dev libpng-dev libasound2-dev libx11-dev libxext-dev libxrender-dev libxrandr-dev
  libxinerama-dev)
# The settings window, vorn-settings.
VORN_BUILD_PACKAGES+=(libgtk-3-dev)
# The Wayland saver, vorn-wayland: GTK 3 with the layer shell, libwayland-client for the
# outputs' names (xdg-output, its XML in wayland-protocols), and the wlroots screen-copy
# protocol for the "Desktop" background (client code generated with wayland-scanner from the
# XML Debian ships in librust-wayland-protocols-dev).
VORN_BUILD_PACKAGES+=(libgtk-layer-shell-dev libwayland-dev libwayland-bin
  librust-wayland-protocols-dev wayland-protocols)
VORN_TEST_PACKAGES=(g++-mingw-w64-x86-64 wine wine64 xvfb xauth x11-apps x11-utils xdotool clang
  libclang-rt-14-dev)
# The X11 end-to-end tests: a real xscreensaver, and ImageMagick for their screenshots.
VORN_TEST_PACKAGES+=(xscreensaver imagemagick procps)
# scripts/package.sh: the Debian package (cpack with dpkg-shlibdeps), the Windows installer.
VORN_PACKAGE_PACKAGES=(g++-mingw-w64-x86-64 dpkg-dev file nsis zip)
# Its test checks the package with lintian and installs it with apt; dpkg-repack saves a vorn
# package installed before, to put it back afterwards; man-db finds the manual pages.
VORN_TEST_PACKAGES+=(lintian dpkg-repack man-db "${VORN_PACKAGE_PACKAGES[@]}")
# Two monitors side by side: Xorg with the dummy driver, xrandr and xsetroot.
VORN_TEST_PACKAGES+=(xserver-xorg-core xserver-xorg-video-dummy x11-xserver-utils)
# The Wayland end-to-end tests: headless Sway (layer shell, grim screenshots, wtype keys,
# swayidle) and Weston (no layer shell), jq for swaymsg's answers; their virtual-pointer
# client is generated with wayland-scanner from the wlroots protocol XML that Debian ships
# in librust-wayland-protocols-dev (both among the build packages); swaybg shows the
# wallpaper the "Desktop" background is checked with.
VORN_TEST_PACKAGES+=(sway swaybg grim wtype swayidle weston jq libgtk-layer-shell-dev)
# Touch ends the Wayland saver: KWin's fake input (its XML in plasma-wayland-protocols, for
# the probe) under headless KWin, which runs inside dbus-run-session.
VORN_TEST_PACKAGES+=(kwin-wayland plasma-wayland-protocols dbus)
# The documented idle line locks: the real swaylock, and a stand-in for logind (python3 with
# D-Bus and GLib) on a private bus that swayidle takes for the system bus.
VORN_TEST_PACKAGES+=(swaylock python3-dbus python3-gi)
# vorn --root on a Wayland desktop's rootless X server: Xwayland as a client of headless Sway.
VORN_TEST_PACKAGES+=(xwayland)
# `vorn --on-idle` (vorn-idle): GIO's D-Bus, and the idle-notify protocol's XML in
# wayland-protocols, generated with wayland-scanner.
VORN_BUILD_PACKAGES+=(libglib2.0-dev wayland-protocols)
# The GNOME and KDE end-to-end tests: GNOME Shell headless (gnome-screenshot, gjs for its lock
# shield, python3-dbus and python3-gi for its input and the stand-ins on its buses) and
# KWin's virtual backend (plasma-wayland-protocols for the fake-input client's XML,
# wayland-utils for a look at what a compositor offers).
VORN_TEST_PACKAGES+=(gnome-shell mutter gnome-screenshot gjs python3-dbus python3-gi dbus-daemon
  kwin-wayland plasma-wayland-protocols wayland-utils)
# The pictures in docs/: Wine's own fonts (fonts-wine: Marlett draws the title bars' close
# boxes, Tahoma the controls) for the Windows ones, a window manager (openbox) to give the
# Linux settings window its title bar (tools/readme/make_settings_picture.sh).
VORN_TEST_PACKAGES+=(fonts-wine openbox)
# The asset generator's layout reader, checked against the compiled layout (standard library only).
VORN_TEST_PACKAGES+=(python3)

# The web page: Debian's Emscripten builds it (scripts/package.sh zips it), and its tests
# drive headless Chromium.
VORN_WEB_PACKAGES=(emscripten cmake make zip)
VORN_PACKAGE_PACKAGES+=("${VORN_WEB_PACKAGES[@]}")
VORN_TEST_PACKAGES+=("${VORN_WEB_PACKAGES[@]}" chromium unzip)

vorn_jobs() { nproc 2>/dev/null || echo 2; }
