/*
 * Turns the command line into a LaunchOptions and produces the texts that answer it without
 * running the saver. ParseLaunchOptions splits each word with AsOption, looks the name up in the
 * KnownOptions table and passes the value through one of the small readers, which either convert
 * it or say why not; words that are no option go on to saver_args in their order. The first
 * problem ends the reading and is left in `error`, so AnswerWithoutRunning has to see the result
 * before anything acts on the other fields. UsageText prints from the same table, which keeps the
 * help and the accepted names together.
 */
#include "platform/linux/options.h"

#include <algorithm>
#include <sstream>
#include <string_view>

#include "base/result.h"
#include "saver/integer_syntax.h"
#include "saver/zoom.h"

namespace vorn::linux_host {
namespace {

// "--name" and "--name=value" split into the name and the value after "=". The single-dash
// spellings "-root" and "-window-id" are taken too, because classic xscreensaver command
// lines use them; every other word with one dash belongs to the saver's own command line,
// which reads its first argument by the second character ("-sound" is full screen, "-p ID" a
// preview), so no option of ours may take such a word away from it.
struct OptionWord {
  // A view into the argument it was split from, so that string must stay alive and unchanged while
  // the word is used.
  std::string_view name;
  // Empty and absent differ: `--speed=` gives an empty string, which the value's reader judges,
  // while `--speed` gives none and makes the parser take the next argument.
  std::optional<std::string> inline_value;
};
std::optional<OptionWord> AsOption(const std::string& arg) {
  std::string_view text = arg;
  // A bare "--" has no name and is not an option; ParseLaunchOptions deals with it before asking
  // here.
  if (text.size() > 2 && text.starts_with("--")) {
    text.remove_prefix(2);
  } else if (text == "-root" || text == "-window-id" || text.starts_with("-window-id=")) {
    text.remove_prefix(1);
  } else {
    return std::nullopt;
  }
  OptionWord word;
  // Only the first "=" splits, so `--background=a=b.bmp` keeps the whole file name a=b.bmp.
  const std::size_t eq = text.find('=');
  if (eq != std::string_view::npos) {
    word.inline_value = std::string(text.substr(eq + 1));
    text = text.substr(0, eq);
  }
  word.name = text;
  return word;
}

// The last --background wins. The built-in kinds clear the file name, so that one from an earlier
// option does not linger beside a kind that has no file. The three words are matched exactly, so a
// picture file named black has to be given as ./black.
void SetBackground(RunOverrides& overrides, const std::string& value) {
  if (value == "black") {
    overrides.Type_Scrren = 0;
    overrides.NameFile_Background.reset();
  } else if (value == "desktop") {
    overrides.Type_Scrren = 1;
    overrides.NameFile_Background.reset();
  } else if (value == "default") {
    overrides.Type_Scrren = 3;
    overrides.NameFile_Background.reset();
  } else {
    overrides.Type_Scrren = 2;
    overrides.NameFile_Background = value;
  }
}

const char* KindName(std::int32_t kind) {
  switch (kind) {
    case 0:
      return "black";
    case 1:
      return "desktop";
    case 2:
      return "picture file";
    // Takes 3 and also numbers outside 0 ... 3, which a settings value handed to DescribeSettings
    // may hold.
    default:
      return "default (built-in picture)";
  }
}

// The readers of option values: the value, or why it cannot be used.
base::Result<std::uint32_t> WindowIdValue(const std::string& text) {
  if (const auto id = ParseWindowId(text)) return *id;
  return base::Fail("'" + text + "' is not a window id");
}

base::Result<std::int32_t> SpeedValue(const std::string& text) {
  const auto speed = saver::ParseInteger(text);
  if (speed && *speed >= 0 && *speed <= 10) return *speed;
  return base::Fail("'" + text + "' is not 0 ... 10");
}

base::Result<std::string> BackgroundValue(const std::string& text) {
  if (text.empty()) return base::Fail("the value is empty");
  return text;
}

base::Result<Backend> BackendValue(const std::string& text) {
  if (text == "x11") return Backend::X11;
  if (text == "wayland") return Backend::Wayland;
  return base::Fail("'" + text + "' is not x11 or wayland");
}

base::Result<std::string> OutputValue(const std::string& text) {
  if (text.empty()) return base::Fail("the value is empty");
  return text;
}

base::Result<std::int32_t> IdleDelayValue(const std::string& text) {
  if (const auto ms = ParseIdleDelay(text)) return *ms;
  return base::Fail("'" + text + "' is not a time from 1s to 24h (10m, 90s)");
}

base::Result<bool> OnOffValue(const std::string& text) {
  if (text == "on") return true;
  if (text == "off") return false;
  return base::Fail("'" + text + "' is not on or off");
}

base::Result<std::int32_t> ZoomValue(const std::string& text) {
  if (const auto mode = saver::ParseZoomName(text)) return static_cast<std::int32_t>(*mode);
  return base::Fail("'" + text + "' is not as-designed, sharp or fill");
}

}  // namespace

// Reads through a signed 32-bit number, so a result lies in 1 ... 2147483647. Zero counts as no
// window, which lets HackWindow fall through to its next source.
std::optional<std::uint32_t> ParseWindowId(const std::string& text) {
  const std::optional<std::int32_t> value = saver::ParseInteger(text);
  if (!value || *value <= 0) return std::nullopt;
  return static_cast<std::uint32_t>(*value);
}

// Reads digits with an optional m or s after them; a bare number means minutes. So "90s" is 90 *
// 1000 = 90000 ms, and both "10" and "10m" are 600000 ms. Signs, spaces and other units such as
// "1h" are refused by the digit check.
std::optional<std::int32_t> ParseIdleDelay(const std::string& text) {
  std::string number = text;
  std::int64_t unit_ms = 60 * 1000;
  if (!number.empty() && (number.back() == 'm' || number.back() == 's')) {
    if (number.back() == 's') unit_ms = 1000;
    number.pop_back();
  }
  // A lone "m" or "s" is left empty by the cut above. Six digits bound the value at 999999, so the
  // sum and the product below stay far inside 64 bits.
  if (number.empty() || number.size() > 6) return std::nullopt;
  std::int64_t value = 0;
  for (char c : number) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  const std::int64_t ms = value * unit_ms;
  // The range is checked before narrowing: its top, 1440m or 86400000 ms, fits 32 bits. "0" and
  // "1441m" both fall outside.
  if (ms < 1000 || ms > 24 * 60 * 60 * 1000) return std::nullopt;
  return static_cast<std::int32_t>(ms);
}

// The one list of accepted names, in the order the help prints them. An empty `value` marks an
// option that takes none. A new option needs its row here and a branch in ParseLaunchOptions,
// since a row alone is accepted but sets nothing. Line breaks inside a help text carry 26 spaces,
// the width of UsageText's left column.
const std::vector<OptionInfo>& KnownOptions() {
  static const std::vector<OptionInfo> options = {
      {"help", "", "print this help and end"},
      {"version", "", "print the version and end"},
      {"speed", "N", "speed 0 (slowest) ... 10 (fastest), for this run"},
      {"sound", "", "play the game's sounds (ALSA), for this run"},
      {"no-sound", "", "no sound, for this run"},
      {"background", "KIND", "black, desktop, default (built-in picture) or a BMP FILE"},
      {"zoom", "MODE", "as-designed (1:1), sharp (whole steps) or fill (smoothed)"},
      {"root", "", "xscreensaver's hack: draw into $XSCREENSAVER_WINDOW or the root"},
      {"window-id", "ID", "draw into that X window and follow its size"},
      {"backend", "NAME",
       "x11 or wayland: what shows the full screen (default: wayland\n"
       "                          when $WAYLAND_DISPLAY is set, else x11)"},
      {"output", "NAME", "on Wayland, the output the game plays on (e.g. DP-1)"},
      {"daemonize", "",
       "with /s: return once the saver shows, leaving it running (for\n"
       "                          idle daemons that wait for each command)"},
      {"on-idle", "", "stay in the session and start the saver (/s) whenever it is idle"},
      {"idle-delay", "TIME",
       "with --on-idle: after TIME without input (10m, 90s; default:\n"
       "                          IdleMinutes of the settings)"},
      {"idle-autostart", "on|off",
       "run --on-idle at every login (an XDG autostart entry),\n"
       "                          or no longer"},
  };
  return options;
}

// Reads from left to right and stops at the first error or at --help or --version, so words after
// that point are neither checked nor stored, while fields set before it stay set. `--help
// --nonsense` therefore prints the help, but `--nonsense --help` is an error. When an option is
// repeated, the later value replaces the earlier one.
LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args) {
  LaunchOptions options;
  bool only_saver_words = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    // Only the first "--" is dropped; after it each word goes to the saver, a second "--" too. `--
    // --speed 3` leaves --speed and 3 in saver_args and the speed unset.
    if (!only_saver_words && args[i] == "--") {
      only_saver_words = true;
      continue;
    }
    const std::optional<OptionWord> word = only_saver_words ? std::nullopt : AsOption(args[i]);
    if (!word) {
      options.saver_args.push_back(args[i]);
      continue;
    }
    const std::string_view name = word->name;
    // Messages name the option with two dashes, also when it was typed as -window-id.
    const std::string spelled = "--" + std::string(name);
    const auto known = std::find_if(KnownOptions().begin(), KnownOptions().end(),
                                    [&](const OptionInfo& o) { return name == o.name; });
    if (known == KnownOptions().end()) {
      options.error = "unknown option '" + args[i] + "'";
      return options;
    }
    const bool takes_value = *known->value != '\0';
    // Refused rather than ignored, so that `--sound=off` cannot turn the sound on.
    if (!takes_value && word->inline_value) {
      options.error = "option " + spelled + " takes no value";
      return options;
    }
    // The value of an option that takes one: after "=", or the next argument.
    std::string text;
    if (takes_value) {
      if (word->inline_value) {
        text = *word->inline_value;
      } else if (i + 1 < args.size()) {
        // The next argument is taken as it stands, even when it starts with dashes, and stepping
        // `i` keeps the loop from reading it again as a word of its own.
        text = args[++i];
      } else {
        options.error = "option " + spelled + " needs a value (" + known->value + ")";
        return options;
      }
    }
    // Reads the option's value with `read` and hands it to `use`; a value it cannot use
    // ends the reading with its reason.
    const auto with_value = [&](auto read, auto use) {
      const auto value = read(text);
      if (!value) {
        options.error = spelled + ": " + value.error();
        return;
      }
      use(value.value());
    };

    if (name == "help") {
      options.help = true;
      return options;
    } else if (name == "version") {
      options.version = true;
      return options;
    } else if (name == "root") {
      options.root = true;
    } else if (name == "window-id") {
      with_value(WindowIdValue, [&](std::uint32_t id) { options.window_id = id; });
    } else if (name == "speed") {
      with_value(SpeedValue, [&](std::int32_t speed) { options.overrides.Speed = speed; });
    } else if (name == "sound") {
      // --sound and --no-sound write the same field, so the later one counts; with neither it
      // stays unset and the settings decide.
      options.overrides.SB = true;
    } else if (name == "no-sound") {
      options.overrides.SB = false;
    } else if (name == "background") {
      with_value(BackgroundValue,
                 [&](const std::string& value) { SetBackground(options.overrides, value); });
    } else if (name == "zoom") {
      with_value(ZoomValue, [&](std::int32_t zoom) { options.overrides.Zoom = zoom; });
    } else if (name == "backend") {
      with_value(BackendValue, [&](Backend backend) { options.backend = backend; });
    } else if (name == "output") {
      with_value(OutputValue, [&](const std::string& output) { options.output = output; });
    } else if (name == "daemonize") {
      options.daemonize = true;
    } else if (name == "on-idle") {
      options.on_idle = true;
    } else if (name == "idle-delay") {
      with_value(IdleDelayValue, [&](std::int32_t ms) { options.idle_delay_ms = ms; });
    } else if (name == "idle-autostart") {
      with_value(OnOffValue, [&](bool on) { options.idle_autostart = on; });
    }
    // A refused value only returns from with_value, so the reading itself has to be ended here.
    if (!options.error.empty()) return options;
  }
  return options;
}

std::string UsageText() {
  std::ostringstream out;
  out << "Usage: vorn [/s | /c | /p WINDOW-ID] [OPTION]...\n"
      << "       vorn --root | --window-id ID [OPTION]...\n"
      << "The Vorn screen saver: an asteroid game that plays itself.\n\n"
      << "Modes (the first word counts by its second letter, as on Windows: /s, -s, /S ...):\n"
      << "  /s                      full screen; a key, a click or moving the mouse ends it\n"
      << "  /p WINDOW-ID            preview inside that X window\n"
      << "  /c                      the settings window, vorn-settings (without a display,\n"
      << "                          or when it cannot start: the settings are printed)\n"
      << "  (no word)               the same as /c\n"
      << "  /a                      password change: nothing to do on Linux\n\n"
      << "Options (--name VALUE or --name=VALUE):\n";
  for (const OptionInfo& o : KnownOptions()) {
    // A short name is padded to the column: "  --speed N" has 11 characters and gets 15 spaces. "
    // --idle-autostart on|off" has 25, which leaves no gap of two, so it takes a line break.
    std::string left = std::string("  --") + o.name;
    if (*o.value != '\0') left += std::string(" ") + o.value;
    // A name too long for its column gets a line of its own, the help starting in the column.
    if (left.size() + 2 > 26) left += "\n";
    // After a line break the 26 spaces are added to the whole length, so they fill the start of
    // the new line; otherwise the text is padded up to 26 in all.
    left.resize(left.back() == '\n' ? left.size() + 26 : 26, ' ');
    out << left << o.help << "\n";
  }
  out << "-root and -window-id ID, xscreensaver's classic spellings, are read as well.\n"
      << "\nThe settings live in ${XDG_CONFIG_HOME:-~/.config}/vorn/settings.ini (keys Speed, SB,\n"
      << "Type_Scrren, NameFile_Background, Zoom, ...); the options above override them for\n"
      << "one run and never change the file. See vorn(6).\n";
  return out.str();
}

std::string VersionText() {
  return std::string("vorn ") + VORN_VERSION + "\n";
}

// Gives the exit code when the command line is already answered, or nothing when the run should go
// on. The error is looked at first because the parser may have set other fields before meeting it;
// it goes to `err` with code 2, while help and version go to `out` with 0.
std::optional<int> AnswerWithoutRunning(const LaunchOptions& options, std::FILE* out,
                                        std::FILE* err) {
  if (!options.error.empty()) {
    std::fprintf(err, "vorn: %s\nTry 'vorn --help' for more information.\n", options.error.c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(UsageText().c_str(), out);
    return 0;
  }
  if (options.version) {
    std::fputs(VersionText().c_str(), out);
    return 0;
  }
  return std::nullopt;
}

// Picks the window to draw into: --window-id first, then the environment's value, then the root
// window. An environment value that is no valid id, such as an empty text or 0, is passed over
// without a message, unlike a bad --window-id, which the parser has already refused.
std::uint32_t HackWindow(const LaunchOptions& options, const char* env_window,
                         std::uint32_t root_window) {
  if (options.window_id) return *options.window_id;
  if (env_window != nullptr) {
    if (const auto id = ParseWindowId(env_window)) return *id;
  }
  return root_window;
}

// Prints the values it is given and reads no settings itself. The background shows as number and
// name, so an odd stored kind stays visible: 7 prints as "7, default (built-in picture)". The file
// name appears only for kind 2, the one that uses it.
std::string DescribeSettings(const std::string& settings_path, std::int32_t speed, bool sound,
                             std::int32_t background_kind, const std::string& background_file,
                             std::int32_t zoom) {
  std::ostringstream out;
  out << "Vorn settings\n"
      << "  file:       " << (settings_path.empty() ? "(no place: HOME is not set)" : settings_path)
      << "\n"
      << "  speed:      " << speed << " (0 slowest ... 10 fastest)\n"
      << "  sound:      " << (sound ? "on" : "off") << "\n"
      << "  background: " << background_kind << ", " << KindName(background_kind);
  if (background_kind == 2) out << " '" << background_file << "'";
  out << "\n"
      << "  zoom:       " << saver::ZoomNameOf(saver::ZoomModeOf(zoom)) << "\n\n"
      << "Options for one run (the file is not changed):\n"
      << "  --speed N                              0 ... 10\n"
      << "  --sound, --no-sound\n"
      << "  --background black|desktop|default|FILE\n"
      << "  --zoom as-designed|sharp|fill          full screen: 1:1, whole steps, or fill\n\n"
      << "Modes:\n"
      << "  vorn /s                  full screen; a key, a click or moving the mouse ends it\n"
      << "  vorn /p WINDOW-ID        preview inside that X window\n"
      << "  vorn --root              draw into $XSCREENSAVER_WINDOW or the root window\n"
      << "  vorn --window-id ID      draw into that window (xscreensaver's preview)\n"
      << "  vorn /c, vorn            the settings window (vorn-settings); without a display, "
         "this\n";
  return out.str();
}

}  // namespace vorn::linux_host
