#!/usr/bin/env bash
# The web page as a user gets it: built with the commands README.md gives, zipped by
# scripts/package.sh, unzipped and served with the README's command, then played in headless
# Chromium (web_e2e.py): the recorder's game, zoom at device pixel ratio 2, settings from the
# address, the exit rules, the sound.
#
#   web_e2e.sh VORN_RENDER SOUND_REPLAY
#
# Without Chromium or Emscripten the checks are skipped by name (scripts/skip.sh).
set -euo pipefail
root=$(cd "$(dirname "$0")/../../.." && pwd)
cd "$root"
source scripts/skip.sh
render=$(realpath "$1")
replay=$(realpath "$2")
if ! command -v chromium >/dev/null || ! command -v emcc >/dev/null; then
  vorn_skip "web page in headless Chromium" "chromium or emscripten missing"
  exit 0
fi

work=$(mktemp -d /tmp/vorn-web-e2e.XXXXXX)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# README: "Try it in your browser", building it yourself.
cmake --preset web && cmake --build --preset web
VORN_DIST=$work/dist VORN_PACKAGE_ONLY=web bash scripts/package.sh
(cd "$work/dist" && sha256sum --quiet -c SHA256SUMS)

# README: the zip, opened locally.
cp "$work"/dist/vorn-web-*.zip "$work/"
cd "$work"
unzip vorn-web-*.zip
python3 -m http.server 8419 --bind 127.0.0.1 --directory vorn-web-*/ >/dev/null 2>&1 &
server=$!
for _ in $(seq 50); do
  python3 -c 'import urllib.request; urllib.request.urlopen("http://127.0.0.1:8419/")' \
    2>/dev/null && break
  sleep 0.1
done
cd "$root"
page_folder=$(echo "$work"/vorn-web-*/)
page_folder=${page_folder%/}
for f in index.html vorn-page.js vorn.js vorn.wasm vorn.html LICENSE.txt; do
  [ -f "$page_folder/$f" ] || { echo "FAIL: the zip lacks $f" >&2; exit 1; }
done
/usr/bin/env python3 tests/platform/web/web_e2e.py http://127.0.0.1:8419/ \
  "$page_folder/vorn.html" "$render" "$replay" "${VORN_WEB_ARTIFACTS:-$work/artifacts}"
