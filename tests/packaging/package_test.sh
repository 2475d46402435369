#!/usr/bin/env bash
# The artefacts of scripts/package.sh as a user gets them. The Debian package passes lintian,
# installs its files where xscreensaver keeps its own hacks, runs from there, and leaves the
# system as it was when removed. The Windows installer, silent under Wine, puts vorn.scr into
# System32 and makes it the current saver only when asked; its uninstaller takes away the
# file, its Apps & features entry and a saver choice that still names Vorn, and keeps the
# user's settings unless asked.
#
# Installs and removes the package system-wide, so that part needs root (CI runs it so); without
# root it is skipped by name (scripts/skip.sh). A vorn package that was installed before is
# saved with dpkg-repack first and put back afterwards, also when a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
source scripts/skip.sh

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
pass() { echo "ok: $*"; }

work=$(mktemp -d /tmp/vorn-package-test.XXXXXX)
installed_here=no
saved_deb=""
cleanup() {
  # A failure half-way must not leave our package on the machine, nor take away the one the
  # user had: that one goes back, or, when even that fails, its saved copy stays in /tmp.
  if [ $installed_here = yes ]; then dpkg -r vorn >/dev/null 2>&1 || true; fi
  if [ -n "$saved_deb" ] && ! dpkg -i "$saved_deb" >/dev/null 2>&1; then
    cp "$saved_deb" /tmp/ && echo "WARNING: could not put back $(basename "$saved_deb"); it is in /tmp" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT
dist=$work/dist
VORN_DIST=$dist bash scripts/package.sh

# ---- The artefacts -------------------------------------------------------------------------
(cd "$dist" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not match dist/"
debs=("$dist"/vorn_*_amd64.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "expected one vorn_<version>_amd64.deb"
deb=${debs[0]}
zips=("$dist"/vorn-*-windows-x64.zip)
[ -f "${zips[0]}" ] || fail "no zip of vorn.scr"
mkdir "$work/zip"
unzip -q "${zips[0]}" -d "$work/zip"
[ -f "$work/zip/vorn.scr" ] && [ -f "$work/zip/LICENSE.txt" ] || fail "the zip lacks vorn.scr or LICENSE.txt"
scr=$work/zip/vorn.scr
x86_64-w64-mingw32-objdump -h "$scr" | grep -q '\.rsrc' || fail "the zipped vorn.scr has no resources"
! x86_64-w64-mingw32-objdump -h "$scr" | grep -q '\.debug' || fail "the zipped vorn.scr is not stripped"
pass "SHA256SUMS, zip with a stripped vorn.scr of $(stat -c %s "$scr") bytes"

# ---- The Debian package --------------------------------------------------------------------
# Built in this tree with the settings window? Then the package must carry it.
settings_built=no
if grep -q . build/release/packaging/settings-window-target; then settings_built=yes; fi

lintian --version
lintian --fail-on error --display-level '>=warning' "$deb" || fail "lintian reports errors"
pass "lintian: no errors"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
expected=(/usr/bin/vorn /usr/libexec/xscreensaver/vorn /usr/share/xscreensaver/config/vorn.xml
  /usr/share/man/man6/vorn.6.gz /usr/share/doc/vorn/copyright /usr/share/doc/vorn/changelog.gz)
if [ $settings_built = yes ]; then
  expected+=(/usr/bin/vorn-settings /usr/share/applications/vorn-settings.desktop
    /usr/share/man/man1/vorn-settings.1.gz /usr/share/icons/hicolor/48x48/apps/vorn.png)
fi
for f in "${expected[@]}"; do
  grep -qx -- "$f" "$work/contents" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, one a line: "libc6 (>= 2.35), libx11-6" -> libc6, libx11-6.
depends_names=$(tr ',|' '\n\n' <<<"$depends" | awk '{print $1}')
needed=(libc6 libx11-6 libxext6 libasound2)
[ $settings_built = no ] || needed+=(libgtk-3-0)
for lib in "${needed[@]}"; do
  grep -qx -- "$lib" <<<"$depends_names" ||
    fail "Depends ($depends) lacks $lib, which dpkg-shlibdeps should have found"
done
hack_link=$(dpkg-deb -c "$deb" | awk '$6 == "./usr/libexec/xscreensaver/vorn" {print $1, $8}')
[ "$hack_link" = "lrwxrwxrwx ../../bin/vorn" ] ||
  fail "xscreensaver's vorn is not a relative link to /usr/bin/vorn: $hack_link"
pass "contents (${#expected[@]} files; settings window built: $settings_built), Depends: $depends"

# ---- Installing it with apt and taking it away with dpkg (root only) -------------------------
install_test() {

# Every path the package holds, folders included, that exists: before it comes and after it
# goes the lists must be the same (a folder it made must go too, one that was there stays).
snapshot() {
  local p
  while read -r p; do
    [ ! -e "$p" ] || echo "$p"
  done < <(sed 's|/$||' "$work/contents" | grep -v '^\.\?$')
}
if dpkg-query -W -f='${Status}' vorn 2>/dev/null | grep -q 'ok installed'; then
  echo "vorn $(dpkg-query -W -f='${Version}' vorn) is installed: saved with dpkg-repack, put back afterwards"
  (cd "$work" && dpkg-repack vorn >/dev/null) || fail "dpkg-repack vorn"
  saved=("$work"/vorn_*.deb)
  saved_deb=${saved[0]}
  dpkg -r vorn >/dev/null
fi
snapshot >"$work/before"

installed_here=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq -o DPkg::Lock::Timeout=300 \
  --no-install-recommends "$deb" >/dev/null || fail "apt-get install of the package"
for f in "${expected[@]}"; do
  [ -f "$f" ] || fail "$f is not there after installing"
done
# Beside xscreensaver's own hacks and their settings descriptions.
hack_dir=$(dirname "$(dpkg -L xscreensaver-data | grep -m1 '^/usr/libexec/xscreensaver/.')")
config_dir=$(dirname "$(dpkg -L xscreensaver-data | grep -m1 '/config/.*\.xml$')")
[ -x "$hack_dir/vorn" ] || fail "vorn is not in xscreensaver's hack folder $hack_dir"
[ -f "$config_dir/vorn.xml" ] || fail "vorn.xml is not in xscreensaver's config folder $config_dir"
# The installed program finds its libraries and runs: without a display, /c prints the settings.
out=$(env -u DISPLAY HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" "$hack_dir/vorn" /c) ||
  fail "the installed vorn /c ended with $?"
grep -qF "$work/home/.config/vorn/settings.ini" <<<"$out" ||
  fail "the installed vorn /c did not print where its settings live: $out"
[ "$(readlink -f "$hack_dir/vorn")" = /usr/bin/vorn ] || fail "$hack_dir/vorn does not lead to /usr/bin/vorn"
pass "installed with apt into /usr/bin, $hack_dir and $config_dir; the installed vorn runs"

# The commands the README and the manual pages show, as a user types them: on PATH.
user_path=/usr/local/bin:/usr/bin:/bin:/usr/games
as_user() { env -i PATH=$user_path HOME="$work/home" "$@"; }
[ "$(as_user sh -c 'command -v vorn')" = /usr/bin/vorn ] || fail "vorn is not on PATH"
as_user vorn --version | grep -qx "vorn $(dpkg-deb -f "$deb" Version)" || fail "vorn --version"
as_user vorn --help | grep -q -- '--zoom MODE' || fail "vorn --help lacks --zoom"
rc=0
as_user vorn --sped 3 2>/dev/null || rc=$?
[ $rc = 2 ] || fail "vorn --sped 3 ended with $rc, not 2"
as_user vorn /c | grep -q "speed:      5" || fail "vorn /c without a display did not print the settings"
as_user vorn | grep -q "speed:      5" || fail "vorn alone without a display did not print the settings"
# The idle start's login entry, turned on and off as the README says.
as_user vorn --idle-autostart on >/dev/null || fail "vorn --idle-autostart on"
grep -qx 'Exec="/usr/bin/vorn" --on-idle' "$work/home/.config/autostart/vorn-idle.desktop" ||
  fail "vorn --idle-autostart on wrote no entry that runs /usr/bin/vorn --on-idle"
[ -x /usr/libexec/vorn/vorn-idle ] || fail "the package lacks /usr/libexec/vorn/vorn-idle"
as_user vorn --idle-autostart off >/dev/null || fail "vorn --idle-autostart off"
[ ! -e "$work/home/.config/autostart/vorn-idle.desktop" ] || fail "vorn --idle-autostart off left the entry"
if [ $settings_built = yes ]; then
  as_user vorn-settings --help | grep -q "vorn-settings" || fail "vorn-settings --help"
fi
if command -v man >/dev/null; then
  for page in vorn vorn-settings; do
    [ $page = vorn ] || [ $settings_built = yes ] || continue
    man -w "$page" >/dev/null 2>&1 || fail "man $page finds no page"
  done
fi
pass "on PATH: vorn --version, --help, a bad option (2), vorn /c and vorn alone, the idle start on and off; the manual pages"

dpkg -r vorn >/dev/null || fail "dpkg -r vorn"
installed_here=no
status=$(dpkg-query -W -f='${db:Status-Abbrev}' vorn 2>/dev/null || true)
[[ -z $status || $status == "un "* ]] || fail "after dpkg -r the package is still '$status'"
snapshot >"$work/after"
[ -s "$work/after" ] || fail "no path of the package exists after removal, not even /usr"
diff -u "$work/before" "$work/after" || fail "dpkg -r left the system different from before"
pass "dpkg -r: nothing left behind"
if [ -n "$saved_deb" ]; then
  dpkg -i "$saved_deb" >/dev/null || fail "putting back the vorn package installed before"
  saved_deb=""
  pass "the vorn package installed before is back"
fi
}

if [ "$(id -u)" != 0 ]; then
  vorn_skip "installing the .deb with apt" "needs root"
elif dpkg-query -W -f='${Status}' vorn 2>/dev/null | grep -q 'ok installed' &&
  ! command -v dpkg-repack >/dev/null; then
  vorn_skip "installing the .deb with apt" "a vorn package is installed and dpkg-repack, which saves it, is missing"
else
  install_test
fi

# ---- The Windows installer under Wine ------------------------------------------------------
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
export VORN_SETUP=$dist/vorn-setup.exe VORN_SCR=$scr
xvfb-run -a -s "-screen 0 1024x768x24" bash -euo pipefail -c '
fail() { echo "FAIL: $*" >&2; exit 1; }
pass() { echo "ok: $*"; }
# Every step waits for all of Wine to end: the uninstaller restarts itself from a copy in TEMP.
w() { wine "$@" >/dev/null 2>&1 || true; wineserver -w; }
value() { # KEY NAME: the value, empty when there is none
  wine reg query "$1" /v "$2" 2>/dev/null | tr -d "\r" |
    awk -v n="$2" "\$1 == n { sub(/^ *[^ ]+ +REG_[A-Z_]+ +/, \"\"); print }" || true
  wineserver -w
}
has_key() {
  local rc=0
  wine reg query "$1" >/dev/null 2>&1 || rc=1
  wineserver -w
  return $rc
}

desktop="HKCU\\Control Panel\\Desktop"
uninstall_key="HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Vorn"
settings="HKCU\\Screen Vorn\\Screen Saver"
sys32=$WINEPREFIX/drive_c/windows/system32
uninstaller="$WINEPREFIX/drive_c/Program Files/Vorn/uninstall.exe"
other="C:\\windows\\system32\\other.scr"

wineboot -i >/dev/null 2>&1 || true
wineserver -w

installed() {
  cmp -s "$VORN_SCR" "$sys32/vorn.scr" || fail "$1: vorn.scr is not in system32"
  [ -f "$uninstaller" ] || fail "$1: no uninstaller"
  [ "$(value "$uninstall_key" DisplayName)" = "Vorn screen saver" ] || fail "$1: no Apps & features entry"
  [ "$(value "$uninstall_key" UninstallString)" = "\"C:\\Program Files\\Vorn\\uninstall.exe\"" ] ||
    fail "$1: UninstallString is \"$(value "$uninstall_key" UninstallString)\""
}
removed() {
  [ ! -e "$sys32/vorn.scr" ] || fail "$1: vorn.scr is still in system32"
  [ ! -e "$WINEPREFIX/drive_c/Program Files/Vorn" ] || fail "$1: the uninstaller folder stays"
  ! has_key "$uninstall_key" || fail "$1: the Apps & features entry stays"
}

# 1. Silent, not asked to choose: another saver chosen before stays chosen, then and after.
w reg add "$desktop" /v SCRNSAVE.EXE /d "$other" /f
w reg add "$settings" /v Speed /d 7 /f
w "$VORN_SETUP" /S
installed "/S"
[ "$(value "$desktop" SCRNSAVE.EXE)" = "$other" ] || fail "/S alone changed the current saver"
w "$uninstaller" /S
removed "uninstall after /S"
[ "$(value "$desktop" SCRNSAVE.EXE)" = "$other" ] || fail "the uninstaller removed another saver choice"
pass "/S installs without touching the saver choice; the uninstaller leaves another choice"

# 2. Silent and asked to choose: Vorn becomes the saver; uninstalling clears that, keeps settings.
w "$VORN_SETUP" /S /SETSAVER
installed "/S /SETSAVER"
[ "$(value "$desktop" SCRNSAVE.EXE)" = "C:\\windows\\system32\\vorn.scr" ] ||
  fail "/S /SETSAVER set SCRNSAVE.EXE to \"$(value "$desktop" SCRNSAVE.EXE)\""
w "$uninstaller" /S
removed "uninstall after /S /SETSAVER"
[ -z "$(value "$desktop" SCRNSAVE.EXE)" ] || fail "the saver choice still names Vorn after uninstalling"
[ "$(value "$settings" Speed)" = 7 ] || fail "the uninstaller lost the Screen Vorn settings"
pass "/S /SETSAVER makes Vorn the saver; the uninstaller clears it and keeps \"Screen Vorn\""

# 3. Asked to, the uninstaller removes the settings too.
w "$VORN_SETUP" /S
installed "/S again"
w "$uninstaller" /S /REMOVESETTINGS
removed "uninstall /REMOVESETTINGS"
! has_key "HKCU\\Screen Vorn" || fail "/REMOVESETTINGS left \"Screen Vorn\""
pass "the uninstaller with /REMOVESETTINGS removes \"Screen Vorn\""
'
echo "Package test passed."
