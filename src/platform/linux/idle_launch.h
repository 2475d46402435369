#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/options.h"
#include "saver/settings.h"

namespace vorn::linux_host {

// `vorn --on-idle` hands over (exec) to vorn-idle, a program of its own so that GLib and the
// Wayland libraries never load into vorn; it lives where vorn-wayland does.
inline constexpr char kIdleProgramName[] = "vorn-idle";

// Where vorn looks for vorn-idle: beside its own executable, then `libexec_folder`, then the
// package's folder, as for vorn-wayland (WaylandProgramPlaces).
std::vector<std::string> IdleProgramPlaces(std::string_view own_folder,
                                           std::string_view libexec_folder);

// The idle delay of a --on-idle run: --idle-delay when given, else the settings' IdleMinutes.
std::int32_t IdleDelayMs(const LaunchOptions& options, saver::SettingsBackend& settings);

// vorn-idle's arguments after its name: the delay in milliseconds, then the saver it starts:
// `vorn_program` with /s and those of the run's options that choose how the saver shows
// (--backend, --output, and the settings' overrides), so that `vorn --on-idle --output DP-2`
// starts `vorn /s --output DP-2`.
std::vector<std::string> IdleWatcherArgs(std::int32_t delay_ms, const std::string& vorn_program,
                                         const LaunchOptions& options);

}  // namespace vorn::linux_host
