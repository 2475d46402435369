#!/usr/bin/env bash
# Makes everything a user installs Vorn from, in dist/: the Debian package, the Windows
# installer vorn-setup.exe, a zip of vorn.scr, the web page as vorn-web-<version>.zip, and
# SHA256SUMS of them. VORN_DIST=DIR puts them elsewhere; VORN_PACKAGE_ONLY=web makes only the
# web page's zip (and its SHA256SUMS).
source "$(dirname "$0")/lib.sh"
cd "$VORN_ROOT"
if [ "${VORN_PACKAGE_ONLY:-}" = web ]; then
  vorn_install "${VORN_WEB_PACKAGES[@]}" zip
else
  vorn_install "${VORN_BUILD_PACKAGES[@]}" "${VORN_PACKAGE_PACKAGES[@]}"
fi
jobs=$(vorn_jobs)
dist=$(realpath -m "${VORN_DIST:-dist}")
# A Windows program bigger than this means debugging data or an unwanted library crept in.
max_scr_bytes=$((4 * 1024 * 1024))

step() { printf '\n==== %s\n' "$*"; }

# The web page (Emscripten release build): a folder vorn-web-VERSION with the page for a web
# server (index.html, vorn-page.js, vorn.js, vorn.wasm) and the one-file page vorn.html for
# opening from disk, zipped into $dist.
package_web() {
  step "The web page (Emscripten), zipped"
  cmake --preset web >/dev/null
  cmake --build --preset web
  local web_version
  web_version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/web/CMakeCache.txt)
  local stage=build/web/package
  local name=vorn-web-$web_version
  rm -rf "$stage" && mkdir -p "$stage/$name"
  cp build/web/web/index.html build/web/web/vorn-page.js build/web/web/vorn.js \
    build/web/web/vorn.wasm build/web/web/vorn.html "$stage/$name/"
  cp LICENSE "$stage/$name/LICENSE.txt"
  rm -f "$dist/$name.zip"
  (cd "$stage" && zip -q -X -9 -r "$dist/$name.zip" "$name")
}

if [ "${VORN_PACKAGE_ONLY:-}" = web ]; then
  mkdir -p "$dist"
  package_web
  (cd "$dist" && sha256sum -- vorn-web-*.zip >SHA256SUMS)
  exit 0
fi

step "Debian package (release build)"
cmake --preset release >/dev/null
cmake --build --preset release -j"$jobs" --target vorn_package_programs
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/release/CMakeCache.txt)
rm -f build/release/package/*.deb
(cd build/release && cpack -G DEB >/dev/null)
deb=build/release/package/vorn_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || { echo "cpack made no $deb" >&2; exit 1; }

step "vorn.scr (MinGW-w64 release build), stripped"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs" --target vorn_scr
stage=build/windows/package
rm -rf "$stage" && mkdir -p "$stage"
x86_64-w64-mingw32-strip -o "$stage/vorn.scr" build/windows/src/platform/win32/vorn.scr
# The pictures, sounds, icon and dialogs are resources: stripping symbols must leave them
# exactly as linked.
rsrc() { x86_64-w64-mingw32-objcopy -O binary --only-section=.rsrc "$1" "$2"; }
rsrc build/windows/src/platform/win32/vorn.scr "$stage/rsrc.linked"
rsrc "$stage/vorn.scr" "$stage/rsrc.stripped"
[ -s "$stage/rsrc.linked" ] || { echo "vorn.scr has no resources" >&2; exit 1; }
cmp -s "$stage/rsrc.linked" "$stage/rsrc.stripped" || {
  echo "stripping changed the resources of vorn.scr" >&2
  exit 1
}
scr_bytes=$(stat -c %s "$stage/vorn.scr")
echo "vorn.scr: $scr_bytes bytes stripped ($(stat -c %s build/windows/src/platform/win32/vorn.scr) linked)"
[ "$scr_bytes" -le "$max_scr_bytes" ] || {
  echo "vorn.scr is $scr_bytes bytes, more than $max_scr_bytes" >&2
  exit 1
}

step "Windows installer and zip"
rm -rf "$dist" && mkdir -p "$dist"
makensis -V2 -WX -DVORN_VERSION="$version" -DVORN_SCR="$VORN_ROOT/$stage/vorn.scr" \
  -DVORN_OUT="$dist/vorn-setup.exe" packaging/windows/vorn-setup.nsi
cp LICENSE "$stage/LICENSE.txt"
(cd "$stage" && zip -q -X -9 "$dist/vorn-${version}-windows-x64.zip" vorn.scr LICENSE.txt)
cp "$deb" "$dist/"
package_web

(cd "$dist" && sha256sum -- *.deb *.exe *.zip >SHA256SUMS)
step "Artefacts in $dist"
(cd "$dist" && ls -l && cat SHA256SUMS)
