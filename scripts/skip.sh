# Skipped tests, named and counted. A test that cannot run here (not root, a program
# missing, no display server it needs) says so with vorn_skip instead of passing silently;
# scripts/test.sh collects every skip of the run and names them in its closing line.
#
#   source scripts/skip.sh
#   vorn_skip "NAME" "REASON"     prints "  skipped: NAME (REASON)"; with VORN_SKIPS set,
#                                 also appends "NAME: REASON" to that file
#   vorn_skip_ctest LOG           records the tests a ctest log shows as skipped or not run
#   vorn_skip_count / vorn_skip_names / vorn_skip_report
#
# VORN_SKIPS is the file of the run's skips; scripts/test.sh makes it and exports it, so the
# test scripts it starts (in any language) add their lines there. A script run on its own
# without VORN_SKIPS only prints its note.

vorn_skip() {
  local name=$1 reason=$2
  printf '  skipped: %s (%s)\n' "$name" "$reason"
  if [ -n "${VORN_SKIPS:-}" ]; then
    printf '%s: %s\n' "$name" "$reason" >>"$VORN_SKIPS"
  fi
}

# ctest prints "... ***Skipped" for a test that reported itself skipped and "***Not Run" for
# one it could not start; both count as skips of the run, under the test's name.
vorn_skip_ctest() {
  local log=$1 name
  while read -r name; do
    vorn_skip "ctest $name" "reported by ctest as skipped or not run"
  done < <(sed -n 's/^ *[0-9]*\/[0-9]* Test *#[0-9]*: \([^ ]*\) .*\*\*\*\(Skipped\|Not Run\).*/\1/p' "$log")
}

vorn_skip_count() {
  if [ -n "${VORN_SKIPS:-}" ] && [ -s "$VORN_SKIPS" ]; then wc -l <"$VORN_SKIPS"; else echo 0; fi
}

# The names, separated by ", ".
vorn_skip_names() {
  [ -n "${VORN_SKIPS:-}" ] && [ -s "$VORN_SKIPS" ] || return 0
  sed 's/: .*//' "$VORN_SKIPS" | paste -sd, - | sed 's/,/, /g'
}

# The closing line of a run that passed: "All tests passed." or, when some could not run,
# "All tests passed (2 skipped: NAME, NAME)." after the list of skips with their reasons.
vorn_skip_report() {
  local count
  count=$(vorn_skip_count)
  if [ "$count" -eq 0 ]; then
    echo "All tests passed."
    return
  fi
  echo "Skipped, so not checked on this machine:"
  sed 's/^/  /' "$VORN_SKIPS"
  echo "All tests passed ($count skipped: $(vorn_skip_names))."
}
