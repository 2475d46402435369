# Reads a vorn-render trace (docs/trace-format.md) line by line and checks that the run is
# whole (frames 1 ... `frames`, in order) and that no kind of actor piles up: each stays
# within the most that the game's rules can make at once. A leak of actors (a shot or a card
# that never leaves, a list that only grows) breaks one of these bounds within a few waves.
#
# The bounds, from the rules of the game:
#   rocks   a wave w releases w asteroids, each of which makes at most 3 fragments and 12
#           splinters alive at once; a rock passed over in the frame after a removal can
#           leave the field "clear" early, so the earlier waves' rocks may still fly:
#           at most 12 * (1 + ... + w) = 6 w (w + 1).
#   shots   one shot per three frames at most, and at 25 pixels a frame along a heading in
#           10-degree steps a shot leaves the 800 x 600 field within 43 frames: 15.
#   debris  five pieces per lost ship, gone within 23 steps (12 frames, once more after a
#           hit), while a new ship is protected for 100 steps: 5.
#   cards   a "Problems?" and a "Good Luck!" can overlap; "The End..." never outlives its
#           frame: 3 to be safe.
#   one title, one birth, one ship and exactly one status panel.
function fail(message) {
  print "soak: " message > "/dev/stderr"
  failed = 1
  exit 1
}
# How often `pattern` (a string: a regular expression literal here would be matched
# against $0 on the spot) occurs in `line`; the caller's copy is left as it was.
function count(line, pattern) { return gsub(pattern, "", line) }
function bound(kind, value, limit) {
  if (value > limit) fail("frame " NR ": " value " " kind ", more than " limit)
  if (value > most[kind]) most[kind] = value
}
{
  if (!match($0, /^\{"frame":[0-9]+,/)) fail("line " NR " does not begin with its frame")
  if (substr($0, 10, RLENGTH - 10) + 0 != NR) fail("line " NR " is not frame " NR)
  if (!match($0, /"wave":[0-9]+/)) fail("frame " NR " has no wave")
  wave = substr($0, RSTART + 7, RLENGTH - 7) + 0
  if (wave > top_wave) top_wave = wave
  if (match($0, /"lastWave":6,/) && !restarted) { restarted = NR }
  if (index($0, "\"actors\":[{\"kind\":\"TTitle\"") && !in_title) games++
  in_title = index($0, "\"actors\":[{\"kind\":\"TTitle\"") > 0

  rocks = count($0, "\"kind\":\"(TTor|TOscoloc1|TOscoloc2)\"")
  bound("rocks", rocks, 6 * wave * (wave + 1))
  bound("shots", count($0, "\"kind\":\"TRoute\""), 15)
  bound("debris", count($0, "\"kind\":\"TOscRocket\""), 5)
  bound("cards", count($0, "\"kind\":\"TGameMessage\""), 3)
  bound("titles", count($0, "\"kind\":\"TTitle\""), 1)
  bound("births", count($0, "\"kind\":\"TBIRTH\""), 1)
  bound("ships", count($0, "\"kind\":\"TRocket\""), 1)
  if (count($0, "\"kind\":\"TSystemPanel\"") != 1) fail("frame " NR ": not exactly one panel")
  bound("actors", count($0, "\"kind\":\""), 6 * wave * (wave + 1) + 15 + 5 + 3 + 4)
}
END {
  if (failed) exit 1
  if (NR != frames) { print "soak: " NR " trace lines, expected " frames > "/dev/stderr"; exit 1 }
  printf "soak: %d frames, %d games begun, waves up to %d; at most %d actors at once " \
         "(%d rocks, %d shots, %d debris, %d cards)\n", NR, games, top_wave, most["actors"],
         most["rocks"], most["shots"], most["debris"], most["cards"]
}
