# shellcheck shell=bash
# What the picture scripts share: an Xvfb of their own, found through -displayfd (no display
# number is guessed), and a cleanup on exit that ends every process they started and removes
# their work folder. Sourced after `work` is set:
#
#   pids=()                 # processes to end; append each one started in the background
#   start_private_xvfb WxH  # starts it, waits for it and exports DISPLAY
#   cleanup_extra() { ...; }  # optional, run first by the cleanup (e.g. wineserver -k)

pids=()
cleanup() {
  if declare -F cleanup_extra >/dev/null; then cleanup_extra || true; fi
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

start_private_xvfb() {
  local i
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  pids+=($!)
  for ((i = 0; i < 100; i++)); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  DISPLAY=:$(head -n1 "$work/display")
  export DISPLAY
}
