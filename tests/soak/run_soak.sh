#!/usr/bin/env bash
# The sanitizer soak: a long headless run of vorn-render built with AddressSanitizer and
# UndefinedBehaviorSanitizer (the sanitize preset), at the fastest pace (5 ms of sound per
# frame) with the sound mixed into memory, its trace checked by check_trace.awk. The frame
# restorer checks every frame it spares (--self-check). Any sanitizer report or self-check
# finding ends the program with an error, and so the soak.
#   bash tests/soak/run_soak.sh build/sanitize/src/platform/headless/vorn-render [FRAMES [SEED]]
set -euo pipefail
render=${1:?usage: run_soak.sh VORN-RENDER [FRAMES [SEED]]}
frames=${2:-100000}
seed=${3:-2}
here=$(cd "$(dirname "$0")" && pwd)
log=$(mktemp /tmp/vorn-soak.XXXXXX)
trap 'rm -f "$log"' EXIT

start=$(date +%s)
status=0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$render" --frames "$frames" --seed "$seed" --sound --frame-ms 5 --self-check --trace - 2>"$log" |
  awk -v frames="$frames" -f "$here/check_trace.awk" || status=$?
cat "$log" >&2
if [ "$status" -ne 0 ]; then
  echo "soak: FAILED (vorn-render or the trace check, status $status)" >&2
  exit 1
fi
echo "soak: passed in $(($(date +%s) - start)) s"
