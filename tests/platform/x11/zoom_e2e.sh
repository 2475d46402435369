#!/usr/bin/env bash
# The zoom choices of vorn's full screen, end to end under Xvfb: screenshots of the root
# window checked on their pixels, once with the server scaling (XRender) and once with our
# own scaler (VORN_X11_NO_RENDER), and the exit rules still in force on a zoomed screen.
#
#   zoom_e2e.sh VORN
#
# Needs: xvfb-run, xwd, ImageMagick (convert, compare), xdotool.
set -uo pipefail

VORN=$(readlink -f "$1")
WORK=$(mktemp -d /tmp/vorn-zoom-e2e.XXXXXX)
SHOTS=${VORN_E2E_SHOTS:-$WORK/shots}
mkdir -p "$SHOTS" "$WORK/home"
trap '[ -n "${VORN_E2E_KEEP:-}" ] || rm -rf "$WORK"' EXIT
failures=0

# One run inside its own X server: vorn /s with the given options on a WxH screen, a
# screenshot once the game shows, then a key press, which must end it.
# shoot NAME WxH [VAR=VALUE] -- vorn options...
shoot() {
  local name=$1 size=$2
  shift 2
  local envs=()
  while [ "$1" != "--" ]; do
    envs+=("$1")
    shift
  done
  shift
  xvfb-run -a -s "-screen 0 ${size}x24 -nolisten tcp" env HOME="$WORK/home" "${envs[@]}" \
    bash -c '
      out=$1 vorn=$2
      shift 2
      "$vorn" "$@" /s & pid=$!
      # Wait for a picture: the middle of the screen not black any more.
      for ((i = 0; i < 200; i++)); do
        xwd -root -silent | convert xwd:- "$out.tmp.png" 2>/dev/null
        lit=$(convert "$out.tmp.png" -gravity center -crop 200x200+0+0 -format "%[fx:maxima]" info: 2>/dev/null)
        [ -n "$lit" ] && [ "$lit" != 0 ] && break
        sleep 0.1
      done
      sleep 1  # a few more frames
      xwd -root -silent | convert xwd:- "$out"
      rm -f "$out.tmp.png"
      xdotool key space
      for ((i = 0; i < 50; i++)); do kill -0 $pid 2>/dev/null || exit 0; sleep 0.1; done
      kill $pid
      echo "still running after a key press" >&2
      exit 1
    ' shoot "$SHOTS/$name.png" "$VORN" "$@"
}

pass() { printf '  ok    %s\n' "$*"; }
fail() {
  printf '  FAIL  %s\n' "$*"
  failures=$((failures + 1))
}
brightest() { convert "$1" -crop "$2" +repage -format '%[fx:maxima]' info:; }
# Whether the WxH+X+Y region of a picture is made of 2 x 2 blocks of one colour each.
blocks_2x2() {
  local shot=$1 region=$2 w=${2%%x*} rest=${2#*x}
  local h=${rest%%+*}
  convert "$shot" -crop "$region" +repage "$WORK/middle.png"
  convert "$WORK/middle.png" -sample "$((w / 2))x$((h / 2))" -sample "${w}x${h}" "$WORK/blocks.png"
  [ "$(compare -metric AE "$WORK/blocks.png" "$WORK/middle.png" null: 2>&1)" = 0 ]
}

for scaler in render own; do
  envs=()
  [ $scaler = own ] && envs=(VORN_X11_NO_RENDER=1)

  echo "== sharp on 1920 x 1200, $scaler scaler"
  if shoot "sharp-$scaler" 1920x1200 "${envs[@]}" -- --zoom sharp --background default; then
    pass "a key press ends the zoomed saver"
  else
    fail "a key press ends the zoomed saver"
  fi
  shot=$SHOTS/sharp-$scaler.png
  if blocks_2x2 "$shot" 1600x1200+160+0; then pass "twice the size: every 2 x 2 block one colour"
  else fail "twice the size: every 2 x 2 block one colour"; fi
  [ "$(brightest "$shot" 160x1200+0+0)" = 0 ] && [ "$(brightest "$shot" 160x1200+1760+0)" = 0 ] &&
    [ "$(brightest "$shot" 1x1200+160+0)" != 0 ] && [ "$(brightest "$shot" 1x1200+1759+0)" != 0 ] &&
    pass "1600 x 1200 in the middle, black bars beside" || fail "1600 x 1200 in the middle, black bars beside"

  echo "== fill on 1280 x 1024, $scaler scaler"
  if shoot "fill-$scaler" 1280x1024 "${envs[@]}" -- --zoom fill --background default; then
    pass "a key press ends the zoomed saver"
  else
    fail "a key press ends the zoomed saver"
  fi
  shot=$SHOTS/fill-$scaler.png
  [ "$(brightest "$shot" 1280x32+0+0)" = 0 ] && [ "$(brightest "$shot" 1280x32+0+992)" = 0 ] &&
    [ "$(brightest "$shot" 1x960+0+32)" != 0 ] && [ "$(brightest "$shot" 1x960+1279+32)" != 0 ] &&
    pass "the full width, 1280 x 960 between black bars" || fail "the full width, 1280 x 960 between black bars"
  # Smoothed: far more colours than the 1:1 picture's few thousand would give by repetition.
  if ! blocks_2x2 "$shot" 1280x960+0+32 && [ "$(convert "$shot" -format %k info:)" -gt 20000 ]; then
    pass "smoothly filtered"
  else
    fail "smoothly filtered"
  fi
done

echo "== as designed on 1920 x 1200"
shoot designed 1920x1200 -- --background default || fail "a key press ends the saver"
shot=$SHOTS/designed.png
[ "$(brightest "$shot" 560x1200+0+0)" = 0 ] && [ "$(brightest "$shot" 560x1200+1360+0)" = 0 ] &&
  [ "$(brightest "$shot" 1x600+560+300)" != 0 ] && [ "$(brightest "$shot" 1x600+1359+300)" != 0 ] &&
  pass "800 x 600 at 1:1 in the middle" || fail "800 x 600 at 1:1 in the middle"

echo
if [ "$failures" -ne 0 ]; then
  echo "zoom end to end: $failures failures (shots in $SHOTS)"
  exit 1
fi
echo "zoom end to end: all passed"
