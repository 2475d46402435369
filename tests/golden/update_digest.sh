#!/bin/sh
# Regenerates tests/golden/render_digest.txt from the current vorn-render, after a change
# of the game's behaviour that is meant. Review the change first (compare traces of the
# old and the new program with --trace), then commit the new digest with it.
#
#   tests/golden/update_digest.sh [build-dir]     (default build/dev)
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build/dev}
frames=$(sed -n 's/^set(VORN_GOLDEN_FRAMES \([0-9]*\))$/\1/p' "$here/CMakeLists.txt")
seed=$(sed -n 's/^set(VORN_GOLDEN_SEED \([0-9]*\))$/\1/p' "$here/CMakeLists.txt")
cmake --build "$build" --target vorn_render
"$build/src/platform/headless/vorn-render" --frames "$frames" --seed "$seed" --digest \
  > "$here/render_digest.txt"
cat "$here/render_digest.txt"
