#!/usr/bin/env bash
# Builds Vorn and runs the saver full screen on this display. Without a display it says
# so and records frames with the headless recorder instead.
source "$(dirname "$0")/lib.sh"
cd "$VORN_ROOT"
vorn_install "${VORN_BUILD_PACKAGES[@]}"
cmake --preset release >/dev/null
# Everything `cmake --install build/release` installs (vorn, vorn-settings), and the recorder.
cmake --build --preset release -j"$(vorn_jobs)" --target vorn_package_programs vorn_render
if [ -n "${DISPLAY:-}" ]; then
  exec ./build/release/src/platform/x11/vorn /s
fi
echo "No display (DISPLAY is not set): recording frames headless instead."
if [ $# -eq 0 ]; then
  # A minute of the game at the default speed: every 30th frame as a picture, plus its sound.
  out=build/frames
  mkdir -p "$out"
  set -- --frames 1200 --out "$out" --every 30 --trace "$out/trace.jsonl" --sound-out "$out/sound.wav"
  echo "Frames, trace and sound go to $VORN_ROOT/$out"
fi
exec ./build/release/src/platform/headless/vorn-render "$@"
