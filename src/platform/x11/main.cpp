// vorn: the saver on Linux/X11, as a program of its own (/s, /p ID, /c) and as an
// xscreensaver hack (--root, --window-id ID); on a Wayland session its full-screen mode is
// vorn-wayland's, which it starts. Every run ends with exit code 0: a saver's host has
// nothing to do with a failure code. Only a command line that names an unknown option or a
// bad value ends with 2, before any window opens, as Linux programs do (--help and --version
// print and end with 0), and a full-screen saver whose display system cannot be reached, or a
// hack asked to draw into XWayland's root window, which nobody sees, says so and ends with 1.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "base/guarded_main.h"
#include "platform/linux/alsa_output.h"
#include "platform/linux/backend.h"
#include "platform/linux/daemonize.h"
#include "platform/linux/idle_launch.h"
#include "platform/linux/options.h"
#include "platform/linux/run_settings.h"
#include "platform/linux/settings_program.h"
#include "platform/linux/stop_signals.h"
#include "platform/x11/embedded_window.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/full_screen.h"
#include "platform/x11/screensaver_daemon.h"
#include "platform/x11/x11_display.h"
#include "saver/command_line.h"
#include "saver/idle_start.h"
#include "saver/settings.h"

namespace {

using namespace vorn;

void PrintConfiguration(saver::SettingsBackend& file, const std::string& path) {
  saver::TRegIniFile store(file);
  const saver::SaverSettings s = saver::ReadDialogSettings(store);
  const std::string text = linux_host::DescribeSettings(path, s.Speed, s.SB, s.Type_Scrren,
                                                        s.NameFile_Background, s.Zoom);
  std::fputs(text.c_str(), stdout);
}

// The configuration mode with a display: the settings window, a program of its own so that
// GTK never loads into the saver; it inherits $DISPLAY and $WAYLAND_DISPLAY, and GTK picks
// the session's own. False when there is neither a Wayland compositor nor an X display to
// show it on, or the program cannot be found or started; the caller then prints the settings
// instead.
bool RunSettingsWindow() {
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const bool wayland_session = wayland != nullptr && *wayland != '\0';
  if (!wayland_session && !x11::XConnection::Open(nullptr)) return false;
  const char* path_env = std::getenv("PATH");
  const auto program = linux_host::FindProgram(
      linux_host::SettingsProgramPlaces(linux_host::OwnProgramFolder(),
                                        path_env != nullptr ? path_env : ""),
      linux_host::IsExecutableFile);
  if (!program) return false;
  return linux_host::RunProgram(*program, {});
}

std::unique_ptr<x11::XConnection> OpenDisplay() {
  auto x = x11::XConnection::Open(nullptr);
  if (!x) {
    std::fprintf(stderr, "vorn: cannot open the X display %s\n",
                 std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(DISPLAY is not set)");
  }
  return x;
}

// Hands the full-screen saver over to the Wayland saver, which gets the same arguments. The
// stop signals are held back across the hand-over (the Wayland saver lets them in once it
// handles them); one that came before ends the saver here. Returns false when the program
// could not be executed, true when a stop signal came first.
bool ExecWaylandSaver(const std::string& program, int argc, char** argv) {
  std::vector<char*> args;
  args.push_back(const_cast<char*>(program.c_str()));
  for (int i = 1; i < argc; ++i) args.push_back(argv[i]);
  args.push_back(nullptr);
  std::fflush(nullptr);
  linux_host::HoldStopSignals();
  if (x11::StopSignalled()) return true;
  execv(program.c_str(), args.data());
  linux_host::LetStopSignalsIn();
  return false;
}

// Where the full-screen saver runs on this session (see linux_host::ChooseBackend). The X
// display is tried only when the choice depends on it.
//
// A connection opened to find out is handed back in `x` for the run: closing the only
// client's connection would make an X server reset (Xvfb does), and an open right after
// that can fail.
linux_host::BackendChoice ChooseFullScreenBackend(const linux_host::LaunchOptions& options,
                                                  std::optional<std::string>& wayland_program,
                                                  std::unique_ptr<x11::XConnection>& x) {
  linux_host::SessionFacts facts;
  facts.forced = options.backend;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  facts.wayland_session = wayland != nullptr && *wayland != '\0';
  if (facts.wayland_session && facts.forced != linux_host::Backend::X11) {
    wayland_program = linux_host::FindProgram(
        linux_host::WaylandProgramPlaces(linux_host::OwnProgramFolder(), VORN_LIBEXEC_FOLDER),
        linux_host::IsExecutableFile);
    facts.wayland_program = wayland_program.has_value();
  }
  if (facts.wayland_session && facts.forced != linux_host::Backend::X11) {
    facts.wayland_answers =
        linux_host::WaylandCompositorAnswers(wayland, std::getenv("XDG_RUNTIME_DIR"));
  }
  if (facts.forced == linux_host::Backend::X11 ||
      (!facts.forced && facts.wayland_session &&
       (!facts.wayland_program || !facts.wayland_answers))) {
    x = x11::XConnection::Open(nullptr);
    facts.x11_display = x != nullptr;
  }
  return linux_host::ChooseBackend(facts);
}

// The full path of this program, for the saver the idle watcher starts and for the login
// entry; empty when it cannot be told.
std::string OwnProgram() {
  const std::string folder = linux_host::OwnProgramFolder();
  return folder.empty() ? std::string() : folder + "/vorn";
}

// --idle-autostart on|off: the XDG autostart entry that runs `vorn --on-idle` at every login.
int SetIdleAutostart(bool on) {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  const char* home = std::getenv("HOME");
  const auto file =
      saver::AutostartFilePath(xdg != nullptr ? xdg : "", home != nullptr ? home : "");
  if (!file) {
    std::fputs("vorn: neither XDG_CONFIG_HOME nor HOME is set: no place for a login entry\n",
               stderr);
    return 1;
  }
  std::string error;
  if (!on) {
    if (!saver::RemoveAutostartEntry(*file, error)) {
      std::fprintf(stderr, "vorn: %s\n", error.c_str());
      return 1;
    }
    std::printf("vorn: no longer started on idle at login (%s removed)\n", file->c_str());
    return 0;
  }
  const auto text = saver::AutostartEntryText(OwnProgram());
  if (!text) {
    std::fputs("vorn: cannot tell where this program lives: no login entry written\n", stderr);
    return 1;
  }
  if (!saver::WriteAutostartEntry(*file, *text, error)) {
    std::fprintf(stderr, "vorn: %s\n", error.c_str());
    return 1;
  }
  std::printf(
      "vorn: started on idle from the next login on (%s); `vorn --on-idle &` starts "
      "it now\n",
      file->c_str());
  return 0;
}

// --on-idle: hands over to vorn-idle, which starts `vorn /s` whenever the session is idle.
// Where xscreensaver runs, idle is its business: said, and nothing more is done.
int WatchIdle(const linux_host::LaunchOptions& options, saver::SettingsBackend& settings) {
  // Only an X11 session is asked: on a Wayland session xscreensaver sees no input, and
  // opening the display would start GNOME's on-demand XWayland for nothing.
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  if (display != nullptr && *display != '\0' && (wayland == nullptr || *wayland == '\0')) {
    if (auto x = x11::XConnection::Open(nullptr); x && x11::XscreensaverRuns(*x)) {
      std::fputs(
          "vorn: xscreensaver runs on this display and starts savers when it is idle; "
          "choose Vorn in xscreensaver-settings instead. Nothing to do.\n",
          stderr);
      return 0;
    }
  }
  const auto program = linux_host::FindProgram(
      linux_host::IdleProgramPlaces(linux_host::OwnProgramFolder(), VORN_LIBEXEC_FOLDER),
      linux_host::IsExecutableFile);
  if (!program) {
    std::fprintf(stderr, "vorn: %s is not installed beside vorn or in %s\n",
                 linux_host::kIdleProgramName, VORN_LIBEXEC_FOLDER);
    return 1;
  }
  std::vector<std::string> words = linux_host::IdleWatcherArgs(
      linux_host::IdleDelayMs(options, settings), OwnProgram(), options);
  words.insert(words.begin(), *program);
  std::vector<char*> args;
  for (std::string& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  std::fflush(nullptr);
  execv(program->c_str(), args.data());
  std::fprintf(stderr, "vorn: cannot start %s\n", program->c_str());
  return 1;
}

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const linux_host::LaunchOptions options = linux_host::ParseLaunchOptions(args);
  if (const auto code = linux_host::AnswerWithoutRunning(options, stdout, stderr)) return *code;
  // From here a stop signal is noted, whenever it comes, and ends whatever runs with 0.
  x11::InstallStopSignals();

  std::string path;
  const std::unique_ptr<saver::SettingsBackend> file = linux_host::OpenUserSettings(path);
  linux_host::OverriddenSettings settings(*file, options.overrides);

  if (options.idle_autostart) return SetIdleAutostart(*options.idle_autostart);
  if (options.on_idle) return WatchIdle(options, settings);
  if (options.hack()) {
    auto x = OpenDisplay();
    if (!x) return 0;
    const char* env_window = options.root ? std::getenv("XSCREENSAVER_WINDOW") : nullptr;
    const Window window =
        linux_host::HackWindow(options, env_window, static_cast<std::uint32_t>(x->root()));
    // Drawn into the root window of XWayland, the hack would run where nobody sees it, with the
    // desktop still up and the keys going to other programs, until killed.
    if (window == x->root() && x->IsXWayland()) {
      std::fprintf(stderr,
                   "vorn: the root window of XWayland is never shown, so xscreensaver's hacks "
                   "cannot be seen on this desktop; use vorn /s\n");
      return 1;
    }
    linux_host::AlsaOutput sound;
    x11::RunHack(*x, settings, sound, window);
    return 0;
  }

  // The foreground window as an owner has no use here: closing the override-redirect window
  // gives the focus back by itself, and the configuration mode has no dialog to own.
  const saver::LaunchValues launch = saver::ParseCommandLine(options.saver_args, {});
  switch (saver::RunFor(launch)) {
    case saver::ModeRun::Configuration:
      if (!RunSettingsWindow()) PrintConfiguration(*file, path);
      return 0;
    case saver::ModeRun::FullScreen: {
      std::optional<std::string> wayland_program;
      std::unique_ptr<x11::XConnection> x;
      const linux_host::BackendChoice choice = ChooseFullScreenBackend(options, wayland_program, x);
      if (!choice.message.empty()) std::fprintf(stderr, "%s\n", choice.message.c_str());
      if (choice.host == linux_host::BackendChoice::Host::Unreachable) return 1;
      if (choice.host == linux_host::BackendChoice::Host::Wayland) {
        if (ExecWaylandSaver(*wayland_program, argc, argv)) return 0;
        std::fprintf(stderr, "vorn: cannot start %s\n", wayland_program->c_str());
        return 1;
      }
      if (!x) x = OpenDisplay();
      if (!x) return 0;
      // Before any thread starts; the X connection goes on in the child alone.
      if (options.daemonize) linux_host::Daemonize();
      linux_host::AlsaOutput sound;
      x11::RunFullScreen(*x, settings, sound);
      return 0;
    }
    case saver::ModeRun::Preview: {
      auto x = OpenDisplay();
      if (!x) return 0;
      x11::RunPreview(*x, settings,
                      static_cast<Window>(static_cast<std::uint32_t>(launch.ParentWindow)));
      return 0;
    }
    case saver::ModeRun::PasswordChange:  // the session's locker owns passwords here
    case saver::ModeRun::Nothing:
      return 0;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return vorn::base::GuardedMain("vorn", 0, [&] { return Run(argc, argv); });
}
