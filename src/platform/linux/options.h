#pragma once

#include <cstdint>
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

// What the command line asks for, once xscreensaver's conventions have been taken out.
struct LaunchOptions {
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
  RunOverrides overrides;
  // Everything not recognised above, in order: the saver's own command line (/s, /p ID, ...).
  std::vector<std::string> saver_args;
  // One line per option that was recognised but could not be used (a missing or bad value);
  // the run goes on without it.
  std::vector<std::string> warnings;

  // Whether this is an xscreensaver-style run that only draws into a window it is given.
  bool hack() const { return root || window_id.has_value(); }
};

// Reads the arguments after the program name. The options are those that xscreensaver and
// vorn.xml pass: --root, --window-id ID, --speed N, --sound, --no-sound, --background B,
// values also after an "=" ("--speed=7"), and the classic single-dash "-root" and
// "-window-id ID". Every other word, any single-dash one included ("-sound", "-p"), is the
// saver's own command line, whose first word counts by its second character. The X display
// is $DISPLAY, as xscreensaver sets it. Nothing here fails: a bad value becomes a warning and
// is left out.
LaunchOptions ParseLaunchOptions(const std::vector<std::string>& args);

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
