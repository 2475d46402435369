#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vorn::saver {

// A window handle as the command line gives it: an HWND on Windows, an X window id on
// Linux. 64 bits wide so that both fit; the command line itself only ever spells signed
// 32-bit numbers, which widen with their sign (-1 stays -1, as an HWND cast from an int does).
using WindowHandle = std::int64_t;

// The launch mode. The numbers are fixed: other parts of the program compare with them.
enum class SaverMode : std::int32_t {
  ConfigAlone = 1,     // no argument: the configuration dialog without an owner
  ConfigOwned = 2,     // letter C: the configuration dialog owned by OwnerWindow
  FullScreen = 3,      // letter S, or any letter other than A, C, P
  Preview = 4,         // letter P: the preview inside ParentWindow
  ChangePassword = 5,  // letter A: the password change for ParentWindow
};

// The three process-wide values of the launch, written once at start-up and only read after.
struct LaunchValues {
  saver::SaverMode SaverMode = saver::SaverMode::ConfigAlone;
  WindowHandle ParentWindow = 0;  // the host's window (Preview, ChangePassword)
  WindowHandle OwnerWindow = 0;   // the foreground window at start (ConfigOwned, FullScreen)
  bool operator==(const LaunchValues&) const = default;
};

// Gives the window that is in the foreground now (GetForegroundWindow on Windows).
// ParseCommandLine calls it at most once, and only for the modes that keep an owner.
using ForegroundWindowQuery = std::function<WindowHandle()>;

// Reads the command line. `args` are the arguments after the program name, already split by
// the platform (blanks separate, double quotes group).
//
// No argument gives ConfigAlone. Otherwise the first argument's ASCII letters are turned to
// upper case, its first character is dropped whatever it is ("/", "-", a letter, ...), and
// only the next character decides: A ChangePassword, C ConfigOwned, P Preview, anything
// else FullScreen. The rest of the first argument is never read, so "/c:1234" ignores its
// number. A first argument of one character (or none) leaves nothing to decide by and
// selects FullScreen, like every other character that is not A, C or P.
//
// Preview and ChangePassword read ParentWindow from the second argument with ParseInteger;
// a missing or malformed second argument gives 0. ConfigOwned and FullScreen take
// OwnerWindow from `foreground_window`. Characters are bytes: the platforms hand the
// arguments over in the system's single-byte or UTF-8 encoding and only ASCII matters.
LaunchValues ParseCommandLine(const std::vector<std::string>& args,
                              const ForegroundWindowQuery& foreground_window);

// The second argument read as a window handle, 0 when there is none or it is not an
// integer in its entirety (ReadParentWindow).
WindowHandle ReadParentWindow(const std::vector<std::string>& args);

// What the main routine runs for the launch values. Whatever runs, the process then ends
// with exit code 0.
enum class ModeRun {
  Nothing,         // Preview or ChangePassword without a host window
  FullScreen,      // RunFullScreen
  Configuration,   // RunConfiguration, owned or alone
  Preview,         // RunPreview
  PasswordChange,  // RunPasswordChange
};
ModeRun RunFor(const LaunchValues& launch);

// The password provider's name that the password change hands to the system's entry
// ("PwdChangePasswordA" of "MPR.DLL"), with ParentWindow, 0 and 0.
inline constexpr char kPasswordProvider[] = "SCRSAVE";

}  // namespace vorn::saver
