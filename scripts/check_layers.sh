#!/usr/bin/env bash
# The layers of src/, as the build links them:
#   base <- gfx, audio <- scene + actors <- saver <- platform/*
# Only src/platform may include operating-system headers: everything else is standard C++
# and builds for every target. And no layer includes a header of a layer above it (the
# libraries would not link). Lists each offending line and fails when there is one.
#
#   check_layers.sh [SOURCE-ROOT]   check SOURCE-ROOT/src (default: this repository)
#   check_layers.sh --self-test     prove on a made-up tree that violations are caught
set -euo pipefail

# Windows (every <win*.h> and the other SDK headers the platform uses), POSIX and Linux,
# X11 and the desktop libraries, ALSA.
os_headers='win[a-z0-9_]*\.h|windef\.h|mmsystem\.h|mmreg\.h|commctrl\.h|commdlg\.h|shellapi\.h|shlobj\.h|shlwapi\.h|shellscalingapi\.h|objbase\.h|ole2\.h|dwmapi\.h|tchar\.h|io\.h|direct\.h|process\.h|unistd\.h|pthread\.h|fcntl\.h|dlfcn\.h|poll\.h|termios\.h|dirent\.h|pwd\.h|grp\.h|spawn\.h|sched\.h|semaphore\.h|syslog\.h|(sys|arpa|netinet|linux|X11|xcb|alsa|gtk|gdk|glib|cairo|pango|gio)/.*|glib\.h|cairo\.h|gtk\.h|asoundlib\.h'
pattern="^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($os_headers)[>\"]"

# What each layer may not include: the folders above it.
declare -A above=(
  [base]='gfx|audio|scene|actors|saver|platform'
  [gfx]='audio|scene|actors|saver|platform'
  [audio]='gfx|scene|actors|saver|platform'
  [scene]='saver|platform'
  [actors]='saver|platform'
  [saver]='platform'
)

# grep -n over the sources of the given folders, prefixed with their file names.
grep_sources() {
  local regex=$1
  shift
  find "$@" -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) \
    -print0 | xargs -0 -r grep -HnE "$regex" || true
}

check() {
  local root=$1 failed=0 found layer
  found=$(find "$root/src" -mindepth 1 -maxdepth 1 -type d ! -name platform -print0 |
            xargs -0 -r -I{} find {} -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' \
              -o -name '*.cc' \) -print0 | xargs -0 -r grep -HnEi "$pattern" || true)
  if [[ -n $found ]]; then
    echo "operating-system headers outside src/platform:" >&2
    echo "$found" >&2
    failed=1
  fi
  for layer in "${!above[@]}"; do
    [[ -d $root/src/$layer ]] || continue
    found=$(grep_sources "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(${above[$layer]})/" \
              "$root/src/$layer")
    if [[ -n $found ]]; then
      echo "src/$layer includes a layer above it:" >&2
      echo "$found" >&2
      failed=1
    fi
  done
  ((failed == 0)) || return 1
  echo "layers clean: no operating-system header outside src/platform, no upward include"
}

self_test() {
  local tree
  tree=$(mktemp -d)
  trap 'rm -rf "$tree"' RETURN
  mkdir -p "$tree/src/gfx" "$tree/src/platform/x11"
  printf '#include <vector>\n#include "gfx/bitmap.h"\n' >"$tree/src/gfx/clean.cpp"
  printf '#include <X11/Xlib.h>\n#include <unistd.h>\n' >"$tree/src/platform/x11/ok.cpp"
  check "$tree" >/dev/null || { echo "self-test: a clean tree was refused" >&2; return 1; }
  local bad
  for bad in '#include <windows.h>' '#  include <Windows.h>' '#include <sys/stat.h>' \
             '#include "X11/Xutil.h"' '#include <alsa/asoundlib.h>' '#include <pthread.h>'; do
    printf '%s\n' "$bad" >"$tree/src/gfx/planted.h"
    if check "$tree" 2>/dev/null; then
      echo "self-test: missed '$bad'" >&2
      return 1
    fi
  done
  for bad in '#include "scene/game_state.h"' '#include "saver/settings.h"' \
             '#include "platform/x11/options.h"'; do
    printf '%s\n' "$bad" >"$tree/src/gfx/planted.h"
    if check "$tree" 2>/dev/null; then
      echo "self-test: missed '$bad' in src/gfx" >&2
      return 1
    fi
  done
  echo "self-test: every planted violation was caught"
}

if [[ ${1:-} == --self-test ]]; then
  self_test
else
  check "${1:-$(cd "$(dirname "$0")/.." && pwd)}"
fi
