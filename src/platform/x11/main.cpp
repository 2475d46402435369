// vorn: the saver on Linux/X11, as a program of its own (/s, /p ID, /c) and as an
// xscreensaver hack (--root, --window-id ID). Every run ends with exit code 0: a saver's host
// has nothing to do with a failure code. Only a command line that names an unknown option or
// a bad value ends with 2, before any window opens, as Linux programs do; --help and
// --version print and end with 0.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/alsa_output.h"
#include "platform/linux/options.h"
#include "platform/linux/run_settings.h"
#include "platform/linux/settings_program.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_saver.h"
#include "saver/command_line.h"
#include "saver/settings.h"

namespace {

using namespace vorn;

void PrintConfiguration(saver::SettingsBackend& file, const std::string& path) {
  saver::TRegIniFile store(file);
  const saver::SaverSettings s = saver::ReadDialogSettings(store);
  const std::string text =
      linux_host::DescribeSettings(path, s.Speed, s.SB, s.Type_Scrren, s.NameFile_Background, s.Zoom);
  std::fputs(text.c_str(), stdout);
}

// The configuration mode with a display: the settings window, a program of its own so that
// GTK never loads into the saver; it inherits $DISPLAY. False when there is no display to
// show it on or the program cannot be found or started; the caller then prints the settings
// instead.
bool RunSettingsWindow() {
  if (!x11::XConnection::Open(nullptr)) return false;
  const char* path_env = std::getenv("PATH");
  const auto program = linux_host::FindSettingsProgram(
      linux_host::SettingsProgramPlaces(linux_host::OwnProgramFolder(), path_env != nullptr ? path_env : ""),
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

int Run(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  const linux_host::LaunchOptions options = linux_host::ParseLaunchOptions(args);
  if (const auto code = linux_host::AnswerWithoutRunning(options, stdout, stderr)) return *code;

  std::string path;
  const std::unique_ptr<saver::SettingsBackend> file = linux_host::OpenUserSettings(path);
  linux_host::OverriddenSettings settings(*file, options.overrides);
  x11::InstallStopSignals();

  if (options.hack()) {
    auto x = OpenDisplay();
    if (!x) return 0;
    const char* env_window = options.root ? std::getenv("XSCREENSAVER_WINDOW") : nullptr;
    const Window window =
        linux_host::HackWindow(options, env_window, static_cast<std::uint32_t>(x->root()));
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
      auto x = OpenDisplay();
      if (!x) return 0;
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
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorn: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "vorn: unexpected failure\n");
  }
  return 0;
}
