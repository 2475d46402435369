#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vorn::linux_host {

// The settings a run may be given on its command line, for this run only. They exist for
// xscreensaver's settings dialog, which can only speak through the hack's command line; the
// settings file is never written by them.
struct RunOverrides {
  std::optional<std::int32_t> Speed;               // --speed N, 0 ... 10
  std::optional<bool> SB;                          // --sound / --no-sound
  std::optional<std::int32_t> Type_Scrren;         // --background black|desktop|default|FILE
  std::optional<std::string> NameFile_Background;  // the FILE of --background FILE
  std::optional<std::int32_t> Zoom;                // --zoom as-designed|sharp|fill
  bool empty() const { return !Speed && !SB && !Type_Scrren && !NameFile_Background && !Zoom; }
};

// Which display system shows the full-screen saver. Without --backend: Wayland when the
// session has a Wayland compositor ($WAYLAND_DISPLAY), else X11.
enum class Backend { X11, Wayland };

// One option of the command line, as --help and the manual page vorn(6) name it. `value`
// is the name of its value ("N", "KIND"), empty for an option that takes none.
struct OptionInfo {
  const char* name;   // without the two dashes: "speed"
  const char* value;  // "N"; "" when the option takes no value
  const char* help;   // one line for --help
};

// Every two-dash option the command line accepts, in the order --help lists them. The
// single-dash "-root" and "-window-id" are xscreensaver's classic spellings of two of them.
const std::vector<OptionInfo>& KnownOptions();

// What the command line asks for, once xscreensaver's conventions have been taken out.
struct LaunchOptions {
  // --help / --version: print that and end, running nothing.
  bool help = false;
  bool version = false;
  // Why the command line cannot be run: an unknown option, an option without its value or
  // with one it cannot use. Empty when it can.
  std::string error;
  // --root / -root: draw the game into the window named by XSCREENSAVER_WINDOW, or into the
  // root window.
  bool root = false;
  // --window-id ID / -window-id ID: draw the game into that window. Wins over --root.
  std::optional<std::uint32_t> window_id;
  // --backend x11|wayland: the display system for the full-screen saver, whatever the
  // session offers. The hack modes are X11's whatever this says.
  std::optional<Backend> backend;
  // --output NAME: on Wayland, the output (connector name, e.g. "DP-1") the game plays on.
  std::optional<std::string> output;
  // --daemonize: the full-screen saver goes on in a process of its own, and the command
  // returns once it shows (or with its exit code when it could not), as `swaylock -f` does.
  bool daemonize = false;
  // --on-idle: stay in the session and start the full-screen saver whenever it has been idle
  // for the idle delay (vorn-idle does the watching).
  bool on_idle = false;
  // --idle-delay TIME: that delay for this run, in milliseconds; else the settings' minutes.
  std::optional<std::int32_t> idle_delay_ms;
  // --idle-autostart on|off: add or remove the XDG autostart entry that runs `vorn --on-idle`
  // at every login, then end.
  std::optional<bool> idle_autostart;
  RunOverrides overrides;
  // Every word that is not an option, in order: the saver's own command line (/s, /p ID, ...).
  std::vector<std::string> saver_args;

  // Whether this is an xscreensaver-style run that only draws into a window it is given.
  bool hack() const { return root || window_id.has_value(); }
};

// Reads the arguments after the program name, the way Linux programs read theirs, while the
// saver's own words keep their Windows reading:
// - a word with two dashes is one of KnownOptions(), its value after "=" ("--speed=7") or in
//   the next argument ("--speed 7"); an unknown one, a missing value, a value the option
//   cannot use or a value given to an option that takes none is an error;
// - the classic single-dash "-root" and "-window-id ID" that xscreensaver command lines use
//   are the options of those names;
// - every other word, single-dash ones included ("/s", "-s", "-sound", "-p", "/c:1234"), is
//   the saver's own command line, whose first word counts by its second character;
// - after "--" every word is the saver's.
// Reading stops at the first error and at --help or --version, as those end the run.
LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args);

// What --help prints: the modes, every option of KnownOptions() and where the settings live.
std::string UsageText();

// What --version prints: "vorn VERSION".
std::string VersionText();

// Answers the command lines that run nothing: --help and --version to `out`, an error as one
// line and a pointer to --help to `err`. Returns the exit code the program must end with (0
// after --help or --version, 2 after an error), or nullopt when the command line asks for a
// run.
std::optional<int> AnswerWithoutRunning(const LaunchOptions& options, std::FILE* out,
                                        std::FILE* err);

// The value of --idle-delay in milliseconds: a whole number of minutes ("10", "10m") or of
// seconds ("90s"), from 1 second to 24 hours. nullopt for anything else.
std::optional<std::int32_t> ParseIdleDelay(const std::string& text);

// The value of --window-id: an X window id in the saver's integer syntax (decimal, "0x" or
// "$" hexadecimal). nullopt for anything else, 0 and negative numbers included.
std::optional<std::uint32_t> ParseWindowId(const std::string& text);

// The window the hack draws into: --window-id when given, else for --root the window that
// $XSCREENSAVER_WINDOW names (`env_window`, null when unset), else `root_window`. A malformed
// $XSCREENSAVER_WINDOW is ignored as if unset.
std::uint32_t HackWindow(const LaunchOptions& options, const char* env_window,
                         std::uint32_t root_window);

// The text printed in the configuration mode: where the settings live, their values, and the
// options that set them for one run.
std::string DescribeSettings(const std::string& settings_path, std::int32_t speed, bool sound,
                             std::int32_t background_kind, const std::string& background_file,
                             std::int32_t zoom = 0);

}  // namespace vorn::linux_host
