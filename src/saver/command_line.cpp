/*
 * Turns the saver's arguments into a launch mode and the window that mode needs, then maps the two
 * to the routine to run. ParseCommandLine fills a LaunchValues, and RunFor reads only its mode and
 * ParentWindow. An unusable handle is not reported as an error: it becomes 0 here and ends as
 * ModeRun::Nothing there.
 */
#include "saver/command_line.h"

#include "base/ascii.h"
#include "saver/integer_syntax.h"

namespace vorn::saver {

WindowHandle ReadParentWindow(const std::vector<std::string>& args) {
  if (args.size() < 2) return 0;
  return ParseInteger(args[1]).value_or(0);
}

LaunchValues ParseCommandLine(const std::vector<std::string>& args,
                              const ForegroundWindowQuery& foreground_window) {
  LaunchValues launch;
  if (args.empty()) {
    launch.SaverMode = SaverMode::ConfigAlone;
    return launch;
  }
  // Calling an empty std::function throws, so an unset query counts as no foreground window.
  const auto foreground = [&]() -> WindowHandle {
    return foreground_window ? foreground_window() : 0;
  };

  // Only the second character of the first argument counts: the first one is dropped
  // whatever it is, and nothing after the second is read.
  const std::string& first = args[0];
  // The size test guards an empty argument, where first[1] would be out of range; '\0' then takes
  // the default case. Both "/p" and "-preview" give 'P'.
  const char letter = first.size() >= 2 ? base::AsciiUpper(first[1]) : '\0';
  switch (letter) {
    case 'A':
      launch.SaverMode = SaverMode::ChangePassword;
      launch.ParentWindow = ReadParentWindow(args);
      break;
    case 'C':
      launch.SaverMode = SaverMode::ConfigOwned;
      launch.OwnerWindow = foreground();
      break;
    case 'P':
      launch.SaverMode = SaverMode::Preview;
      launch.ParentWindow = ReadParentWindow(args);
      break;
    default:
      launch.SaverMode = SaverMode::FullScreen;
      launch.OwnerWindow = foreground();
      break;
  }
  return launch;
}

ModeRun RunFor(const LaunchValues& launch) {
  switch (launch.SaverMode) {
    case SaverMode::FullScreen:
      return ModeRun::FullScreen;
    case SaverMode::ConfigOwned:
    case SaverMode::ConfigAlone:
      return ModeRun::Configuration;
    case SaverMode::Preview:
      return launch.ParentWindow != 0 ? ModeRun::Preview : ModeRun::Nothing;
    case SaverMode::ChangePassword:
      return launch.ParentWindow != 0 ? ModeRun::PasswordChange : ModeRun::Nothing;
  }
  return ModeRun::Nothing;  // a value outside the enumeration runs nothing
}

}  // namespace vorn::saver
