/*
 * Prepares the hand-over to the idle watcher: the paths to try, the delay and the arguments.
 * Options already parsed are spelled out again as words, so each spelling must be one that
 * ParseLaunchOptions reads back.
 */
#include "platform/linux/idle_launch.h"

#include <algorithm>

#include "platform/linux/backend.h"
#include "saver/idle_start.h"
#include "saver/zoom.h"

namespace vorn::linux_host {

std::vector<std::string> IdleProgramPlaces(std::string_view own_folder,
                                           std::string_view libexec_folder) {
  std::vector<std::string> places = WaylandProgramPlaces(own_folder, libexec_folder);
  for (std::string& place : places) {
    // Each place ends in the Wayland program's name, so cutting off that many characters leaves
    // the folder and its slash: /usr/libexec/vorn/vorn-wayland gives /usr/libexec/vorn/vorn-idle.
    place.replace(place.size() - std::string_view(kWaylandProgramName).size(), std::string::npos,
                  kIdleProgramName);
  }
  return places;
}

std::int32_t IdleDelayMs(const LaunchOptions& options, saver::SettingsBackend& settings) {
  if (options.idle_delay_ms) return *options.idle_delay_ms;
  saver::TRegIniFile store(settings);
  return saver::ReadIdleMinutes(store) * 60 * 1000;
}

std::vector<std::string> IdleWatcherArgs(std::int32_t delay_ms, const std::string& vorn_program,
                                         const LaunchOptions& options) {
  std::vector<std::string> args = {std::to_string(delay_ms), vorn_program, "/s"};
  if (options.backend) {
    args.insert(args.end(), {"--backend", *options.backend == Backend::X11 ? "x11" : "wayland"});
  }
  if (options.output) args.insert(args.end(), {"--output", *options.output});
  const RunOverrides& o = options.overrides;
  if (o.Speed) args.insert(args.end(), {"--speed", std::to_string(*o.Speed)});
  if (o.SB) args.push_back(*o.SB ? "--sound" : "--no-sound");
  if (o.Type_Scrren) {
    // Indexed by kind; the clamp turns -1 into black and 7 into default. Slot 2 only holds a
    // place: kind 2 takes the file name, and without one no --background is passed, since the
    // parser refuses an empty value.
    static const char* const kinds[] = {"black", "desktop", "", "default"};
    const std::string value = *o.Type_Scrren == 2 ? o.NameFile_Background.value_or("")
                                                  : kinds[std::clamp(*o.Type_Scrren, 0, 3)];
    // --background=VALUE keeps a file name that starts with a dash a value.
    if (!value.empty()) args.push_back("--background=" + value);
  }
  if (o.Zoom) {
    args.push_back(std::string("--zoom=") +
                   saver::ZoomNameOf(static_cast<saver::ZoomMode>(*o.Zoom)));
  }
  return args;
}

}  // namespace vorn::linux_host
