#!/bin/sh
# Builds the fuzz preset and fuzzes the BMP reader for a bounded time.
#   tests/fuzz/run_bmp_fuzz.sh [seconds]     (default 60)
# Runs on a copy of tests/fuzz/corpus/bmp in a temporary folder, so the committed seed
# corpus stays small. Exits non-zero when the fuzzer finds a crash, a leak, undefined
# behaviour or a hang; the input that did it is kept in build/fuzz/bmp_artifacts/.
set -eu

seconds=${1:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target bmp_fuzz -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R tests/fuzz/corpus/bmp "$work/corpus"
artifacts="$root/build/fuzz/bmp_artifacts"
mkdir -p "$artifacts"

status=0
build/fuzz/tests/fuzz/bmp_fuzz "$work/corpus" \
  -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" || status=$?

if [ "$status" -ne 0 ]; then
  echo "bmp_fuzz failed (exit $status); inputs kept in $artifacts" >&2
  exit "$status"
fi
echo "bmp_fuzz: no findings in ${seconds} s"
