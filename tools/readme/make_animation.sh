#!/usr/bin/env bash
# Makes docs/vorn-play.webp, the animated picture at the top of the README: the first
# seconds of a game recorded by vorn-render (the title zooming in, a ship born from its ring
# of light, rocks splitting into fragments and splinters), encoded as an animated WebP.
#
#   tools/readme/make_animation.sh [VORN_RENDER] [OUT.webp]
#
# VORN_RENDER defaults to the release build's recorder. SEED, FROM (first frame), FRAMES
# (how many) and QUALITY (WebP quality 0-100) may be set in the environment. The run is
# reproducible, so the same settings give the same picture. Needs img2webp (package webp).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
render=${1:-$root/build/release/src/platform/headless/vorn-render}
out=${2:-$root/docs/vorn-play.webp}
seed=${SEED:-1}
from=${FROM:-1}
frames=${FRAMES:-160}
quality=${QUALITY:-60}
# The game's default speed draws a frame every 50 ms: 20 frames a second.
frame_ms=50
max_bytes=$((3 * 1024 * 1024))

[ -x "$render" ] || {
  echo "no vorn-render at $render (cmake --build --preset release --target vorn_render)" >&2
  exit 1
}
command -v img2webp >/dev/null || {
  echo "img2webp is missing: apt-get install webp" >&2
  exit 1
}

work=$(mktemp -d /tmp/vorn-animation.XXXXXX)
trap 'rm -rf "$work"' EXIT
last=$((from + frames - 1))
"$render" --seed "$seed" --frames "$last" --from "$from" --out "$work/frames" \
  --trace "$work/trace.jsonl"

# The picture is meant to show the game's moments: refuse a window that misses one of them
# (after a change of the game, pick another SEED or FROM).
/usr/bin/python3 - "$work/trace.jsonl" "$from" <<'PY'
import json, sys
wanted = {"TTitle": "the title", "TBIRTH": "a ship's birth", "TOscoloc1": "a rock splitting"}
seen = set()
with open(sys.argv[1]) as trace:
    for line in trace:
        frame = json.loads(line)
        if frame["frame"] >= int(sys.argv[2]):
            seen.update(a["kind"] for a in frame["actors"])
missing = [name for kind, name in wanted.items() if kind not in seen]
if missing:
    sys.exit("the chosen frames show no " + ", no ".join(missing))
PY

mapfile -t pngs < <(ls "$work"/frames/frame-*.png | sort)
[ ${#pngs[@]} -eq "$frames" ] || {
  echo "expected $frames frames, vorn-render wrote ${#pngs[@]}" >&2
  exit 1
}
img2webp -loop 0 -lossy -q "$quality" -m 6 -d "$frame_ms" "${pngs[@]}" -o "$out" >/dev/null
bytes=$(stat -c %s "$out")
echo "$out: ${#pngs[@]} frames, $((frames * frame_ms / 1000)) s, $bytes bytes"
[ "$bytes" -le "$max_bytes" ] || {
  echo "$out is more than $max_bytes bytes: lower QUALITY or FRAMES" >&2
  exit 1
}
