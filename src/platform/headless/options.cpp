/*
 * Turns the argument list into an Options value, or into the first reason to refuse it.
 * ParseOptions walks the arguments once, splits off an inline value, settles the flags, and then
 * hands each remaining value to a checker such as ParseInt or ParseSize. Rules that involve two
 * options are checked only after the walk, so the order on the command line does not matter.
 * Ranges are enforced here, and the recorder's loop relies on them without checking again.
 */
#include "options.h"

#include <charconv>
#include <limits>
#include <system_error>

#include "saver/zoom.h"

namespace vorn::render {

namespace {

using base::Fail;

// Limits that keep a run sane: a target larger than this would need gigabytes per frame.
constexpr std::int64_t kMaxFrames = 100'000'000;
// At this limit a square target has 268435456 pixels, which at four bytes each is 1 GiB.
constexpr std::int32_t kMaxSide = 16384;

// A whole decimal number in [lo, hi], all of the text and nothing else.
std::optional<std::int64_t> ParseInt(const std::string& text, std::int64_t lo, std::int64_t hi) {
  std::int64_t value = 0;
  const char* first = text.data();
  const char* last = text.data() + text.size();
  // from_chars skips no blanks and takes no plus sign, so " 5" and "+5" fail. "12x" stops early
  // and leaves end short of last, a number beyond 64 bits sets ec, and "-1" parses but falls below
  // the lower bounds used here.
  auto [end, ec] = std::from_chars(first, last, value);
  if (text.empty() || ec != std::errc() || end != last || value < lo || value > hi) {
    return std::nullopt;
  }
  return value;
}

// "WxH" with both sides in 1 ... kMaxSide.
bool ParseSize(const std::string& text, std::int32_t& width, std::int32_t& height) {
  // Splits at the first x: "800x600x2" leaves "600x2" for the height, which ParseInt refuses, and
  // "800x" leaves an empty height, refused as well. The outputs are written only once both sides
  // are valid.
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return false;
  const auto w = ParseInt(text.substr(0, x), 1, kMaxSide);
  const auto h = ParseInt(text.substr(x + 1), 1, kMaxSide);
  if (!w || !h) return false;
  width = static_cast<std::int32_t>(*w);
  height = static_cast<std::int32_t>(*h);
  return true;
}

}  // namespace

// The defaults and ranges in this text are typed by hand, so a change to the Options initialisers
// or to the limits in ParseOptions has to be repeated here.
const char* Usage() {
  return "usage: vorn-render [options]\n"
         "Runs the game scene headless, as fast as it can, and records what it draws.\n"
         "\n"
         "  --frames N      number of frames to run (default 600)\n"
         "  --seed S        seed of the clock's fixed sequence, 0 ... 4294967295 (default 1);\n"
         "                  the same seed gives the same run, bit for bit\n"
         "  --screen WxH    primary display size the scene believes in, and the size of the\n"
         "                  target drawn on (default 800x600)\n"
         "  --zoom Z        as-designed (default), sharp or fill: the full-screen zoom; the\n"
         "                  frames are the playfield's picture scaled onto the screen\n"
         "  --out DIR       write frames as PNG files DIR/frame-000001.png, ...\n"
         "  --every K       with --out: only every K-th frame (default 1)\n"
         "  --from F        with --out: only frames F and later (default 1)\n"
         "  --trace FILE    write one JSON line per frame (docs/trace-format.md); - is stdout\n"
         "  --digest        print hashes of the whole trace and of every frame's pixels\n"
         "  --sound         run the sound device (captured in memory, never played)\n"
         "  --sound-out F   write the captured sound to F as a 16-bit stereo WAV (implies\n"
         "                  --sound)\n"
         "  --frame-ms M    milliseconds of sound captured per frame (default 50)\n"
         "  --self-check    check every frame the drawing spares against the frame drawn\n"
         "                  afresh, and that the changes it reports cover every changed\n"
         "                  pixel; a finding ends the run with a message\n"
         "  --help          this text\n"
         "\n"
         "Exit codes: 0 done, 1 a file could not be written or the scene failed,\n"
         "2 a bad command line.\n";
}

// Stops at the first problem, so a bad argument after --help is still refused. An option given
// twice keeps its last value.
ParseResult ParseOptions(const std::vector<std::string>& args) {
  Options o;
  bool every_given = false;
  bool from_given = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    std::optional<std::string> inline_value;
    if (name.rfind("--", 0) == 0) {
      const std::size_t eq = name.find('=');
      // Only the first equals sign splits, so --out=a=b means the folder "a=b". The value is
      // copied out before resize cuts it off the name.
      if (eq != std::string::npos) {
        inline_value = name.substr(eq + 1);
        name.resize(eq);
      }
    } else {
      return Fail("unexpected argument '" + name + "'");
    }

    const bool is_flag =
        name == "--help" || name == "--digest" || name == "--sound" || name == "--self-check";
    if (is_flag) {
      // Refuses --digest=1 and also --digest=0, which would otherwise switch the digest on.
      if (inline_value) return Fail(name + " takes no value");
      if (name == "--help") o.help = true;
      if (name == "--digest") o.digest = true;
      if (name == "--sound") o.sound = true;
      if (name == "--self-check") o.self_check = true;
      continue;
    }

    const bool known = name == "--frames" || name == "--seed" || name == "--screen" ||
                       name == "--out" || name == "--every" || name == "--from" ||
                       name == "--trace" || name == "--sound-out" || name == "--frame-ms" ||
                       name == "--zoom";
    // Checked before a value is fetched, so a mistyped option at the end of the line is called
    // unknown instead of lacking a value.
    if (!known) return Fail("unknown option '" + name + "'");

    std::string value;
    if (inline_value) {
      value = *inline_value;
    } else if (i + 1 < args.size()) {
      // Steps the loop index past the value, so that it is not read as an option next time. It is
      // taken as it stands, which lets "--trace -" through.
      value = args[++i];
    } else {
      return Fail(name + " needs a value");
    }

    if (name == "--frames") {
      // Zero is accepted: the scene is started, no frame is drawn, and the digest covers empty
      // input.
      const auto v = ParseInt(value, 0, kMaxFrames);
      if (!v) return Fail("--frames wants a whole number from 0 to 100000000");
      o.frames = *v;
    } else if (name == "--seed") {
      // The bounds are exactly those of the 32-bit seed, so the cast below loses nothing.
      const auto v = ParseInt(value, 0, std::numeric_limits<std::uint32_t>::max());
      if (!v) return Fail("--seed wants a whole number from 0 to 4294967295");
      o.seed = static_cast<std::uint32_t>(*v);
    } else if (name == "--screen") {
      if (!ParseSize(value, o.screen_width, o.screen_height)) {
        return Fail("--screen wants WIDTHxHEIGHT, each from 1 to 16384, e.g. 1024x768");
      }
    } else if (name == "--zoom") {
      const auto mode = saver::ParseZoomName(value);
      if (!mode) return Fail("--zoom wants as-designed, sharp or fill");
      o.zoom = *mode;
    } else if (name == "--every") {
      // The lower bound of 1 matters: Run computes frame % every, and zero would be a division by
      // zero.
      const auto v = ParseInt(value, 1, kMaxFrames);
      if (!v) return Fail("--every wants a whole number from 1 to 100000000");
      o.every = *v;
      every_given = true;
    } else if (name == "--from") {
      const auto v = ParseInt(value, 1, kMaxFrames);
      if (!v) return Fail("--from wants a whole number from 1 to 100000000");
      o.from = *v;
      from_given = true;
    } else if (name == "--frame-ms") {
      const auto v = ParseInt(value, 1, 1000);
      if (!v) return Fail("--frame-ms wants a whole number from 1 to 1000");
      o.frame_ms = static_cast<std::int32_t>(*v);
    } else {
      // An empty string in Options means that the option was not given, so "--out=" would
      // otherwise be ignored without a word.
      if (value.empty()) return Fail(name + " needs a non-empty value");
      if (name == "--out") o.out_dir = value;
      if (name == "--trace") o.trace_file = value;
      if (name == "--sound-out") {
        o.sound_out = value;
        // Run captures samples only when sound is on; without this the WAV would hold no sound.
        o.sound = true;
      }
    }
  }
  // The flags are needed because the default is also 1: an explicit "--every 1" could not be told
  // from no option at all.
  if (every_given && o.out_dir.empty()) return Fail("--every needs --out");
  if (from_given && o.out_dir.empty()) return Fail("--from needs --out");
  if (o.trace_file == "-" && o.digest) {
    return Fail("--trace - and --digest would mix on standard output");
  }
  return o;
}

}  // namespace vorn::render
