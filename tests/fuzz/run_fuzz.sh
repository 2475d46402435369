#!/bin/sh
# Builds the fuzz preset and runs one fuzz target for a bounded time.
#   tests/fuzz/run_fuzz.sh TARGET [seconds]     (default 60)
# TARGET is bmp_fuzz or saver_input_fuzz; its seed corpus is tests/fuzz/corpus/<first word>
# (bmp, saver). The fuzzer works on a copy in a temporary folder, so the committed corpus
# stays small. Exits non-zero when the fuzzer finds a crash, a leak, undefined behaviour,
# a broken invariant or a hang; the input that did it is kept in build/fuzz/<TARGET>_artifacts/.
set -eu

target=${1:?usage: run_fuzz.sh TARGET [seconds]}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "$target" -j2

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "tests/fuzz/corpus/${target%%_*}" "$work/corpus"
artifacts="$root/build/fuzz/${target}_artifacts"
mkdir -p "$artifacts"

status=0
"build/fuzz/tests/fuzz/$target" "$work/corpus" \
  -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
  -print_final_stats=1 -artifact_prefix="$artifacts/" || status=$?

if [ "$status" -ne 0 ]; then
  echo "$target failed (exit $status); inputs kept in $artifacts" >&2
  exit "$status"
fi
echo "$target: no findings in ${seconds} s"
