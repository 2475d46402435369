// Entry point of vorn.scr: reads the screen-saver command line, runs exactly one launch mode
// and ends the process with exit code 0 in every mode, including the ones that do nothing.
#include <windows.h>

#include <cstdlib>
#include <exception>
#include <string>
#include <vector>

#include "config_dialog.h"
#include "full_screen.h"
#include "password.h"
#include "preview.h"
#include "saver/command_line.h"
#include "system.h"

namespace {

void RunSaver() {
  using vorn::win32::ToHwnd;
  // The arguments as the runtime split them: blanks separate, double quotes group.
  std::vector<std::string> args;
  for (int i = 1; i < __argc; ++i) args.emplace_back(__argv[i]);
  const vorn::saver::LaunchValues launch = vorn::saver::ParseCommandLine(
      args, [] { return vorn::win32::FromHwnd(GetForegroundWindow()); });

  switch (vorn::saver::RunFor(launch)) {
    case vorn::saver::ModeRun::FullScreen:
      vorn::win32::RunFullScreen(ToHwnd(launch.OwnerWindow));
      break;
    case vorn::saver::ModeRun::Configuration:
      vorn::win32::RunConfiguration(ToHwnd(launch.OwnerWindow));
      break;
    case vorn::saver::ModeRun::Preview:
      vorn::win32::RunPreview(ToHwnd(launch.ParentWindow));
      break;
    case vorn::saver::ModeRun::PasswordChange:
      vorn::win32::RunPasswordChange(ToHwnd(launch.ParentWindow));
      break;
    case vorn::saver::ModeRun::Nothing:
      break;
  }
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  try {
    RunSaver();
  } catch (...) {
    // Nothing is reported; the saver's host only looks at the process ending.
  }
  return 0;
}
