#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vorn::linux_host {

// The settings window is a program of its own, vorn-settings, so that GTK is loaded by it
// alone and never by the saver or the hack. `vorn /c` (and `vorn` without arguments) start
// it when there is a display, and print the settings when there is none or it cannot start.
inline constexpr char kSettingsProgramName[] = "vorn-settings";

// Where vorn looks for it, in order: beside its own executable (`own_folder`; an install
// puts them side by side, and so does the build tree), then /usr/bin, where the Debian
// package puts it while vorn lives in xscreensaver's folder, then every absolute folder of
// `path_env` (a PATH value; relative and empty entries are left out, so the current folder
// never lends a program). A place named twice is given once.
std::vector<std::string> SettingsProgramPlaces(std::string_view own_folder,
                                               std::string_view path_env);

// The first of `places` that `is_executable` accepts; nullopt when none does. For any of the
// programs vorn starts: vorn-settings here, vorn-wayland (WaylandProgramPlaces).
std::optional<std::string> FindProgram(
    const std::vector<std::string>& places,
    const std::function<bool(const std::string&)>& is_executable);

// Whether `path` is a regular file this user may execute.
bool IsExecutableFile(const std::string& path);

// The folder of the running program (from /proc/self/exe); empty when it cannot be told.
std::string OwnProgramFolder();

// Runs `program` with `args` (after its name) and waits for it to end. False when it could
// not be started: it could not be executed, or the system's loader gave up on it (exit code
// 127, a library missing). Whatever the program itself returns after starting counts as a
// run. Main thread; the caller has nothing else to do meanwhile.
bool RunProgram(const std::string& program, const std::vector<std::string>& args);

}  // namespace vorn::linux_host
