#!/usr/bin/env bash
# Preview start/stop stress on X11: `vorn /p <host>` with the host window destroyed at moments
# spread over the first half second of the preview's life, start included. Every run must end
# with exit code 0 within a second of the host's end, and leave no process behind.
#
#   preview_stress.sh VORN X11_PROBE [RUNS [SPREAD_MS]]
#
# Runs on the X display in $DISPLAY (run_e2e.sh calls it with its Xvfb). The host is the
# probe's window, which destroys its window and exits on SIGTERM; the time is taken from the
# host's exit to the preview's. Prints every run and a summary; exit code 1 when a run broke
# the rule.
set -uo pipefail

VORN=$(readlink -f "$1")
PROBE=$(readlink -f "$2")
RUNS=${3:-20}
SPREAD_MS=${4:-500}
BOUND_MS=1000
GIVE_UP_MS=10000
WORK=$(mktemp -d /tmp/vorn-x11-stress.XXXXXX)
trap 'rm -rf "$WORK"' EXIT

now_ms() { echo $(($(date +%s%N) / 1000000)); }

broken=0
worst=0
worst_at=0
for ((run = 0; run < RUNS; run++)); do
  at=$((RUNS > 1 ? SPREAD_MS * run / (RUNS - 1) : 0))
  "$PROBE" window 152 112 >"$WORK/host" &
  host_pid=$!
  for ((i = 0; i < 200; i++)); do
    [ -s "$WORK/host" ] && break
    sleep 0.02
  done
  host_id=$(head -n1 "$WORK/host")

  HOME=$WORK "$VORN" /p "$host_id" >/dev/null 2>"$WORK/vorn.err" &
  vorn_pid=$!
  started=$(now_ms)
  sleep "$(printf '0.%03d' "$at")"
  kill -TERM "$host_pid"
  wait "$host_pid"
  destroyed=$(now_ms)

  rc=running
  while (($(now_ms) - destroyed < GIVE_UP_MS)); do
    if ! kill -0 "$vorn_pid" 2>/dev/null; then
      wait "$vorn_pid"
      rc=$?
      break
    fi
    sleep 0.01
  done
  ended=$(($(now_ms) - destroyed))
  if [ "$rc" = running ]; then
    kill -9 "$vorn_pid" 2>/dev/null
    wait "$vorn_pid" 2>/dev/null
  fi
  verdict=""
  if [ "$rc" != 0 ] || ((ended > BOUND_MS)); then
    broken=$((broken + 1))
    verdict="  <-- over the bound"
  fi
  if ((ended > worst)); then
    worst=$ended
    worst_at=$((destroyed - started))
  fi
  printf 'vorn /p run %2d: host destroyed at %4d ms, ended %5d ms later, exit %s%s\n' \
    $((run + 1)) $((destroyed - started)) "$ended" "$rc" "$verdict"
  : >"$WORK/host"
done

printf 'vorn /p: %d runs, worst end %d ms after the host (destroyed at %d ms), %d over %d ms or not 0\n' \
  "$RUNS" "$worst" "$worst_at" "$broken" "$BOUND_MS"
[ "$broken" -eq 0 ]
