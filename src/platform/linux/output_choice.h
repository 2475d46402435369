#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::linux_host {

// One output as the compositor describes it on its own wl_output: its connector name ("DP-1",
// empty when the compositor gives none) and its current mode in device pixels.
struct NamedOutput {
  std::string name;
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// One output as GTK lists it (a GdkMonitor): its size in device pixels.
struct MonitorSize {
  std::int32_t width = 0;
  std::int32_t height = 0;
};

// GTK gives no output names, so they come from wl_output objects of our own, listed in the
// same order as the compositor announced the outputs, which is GTK's order too. Each monitor
// takes the first output not yet taken with the same size, so an order that differs between
// outputs of different sizes still matches; a monitor without such an output has no name
// (empty).
std::vector<std::string> NamesForMonitors(const std::vector<MonitorSize>& monitors,
                                          const std::vector<NamedOutput>& outputs);

// Which monitor the game plays on, and the one notice line to print (empty for none).
struct GameOutput {
  std::size_t index = 0;
  std::string notice;
  bool operator==(const GameOutput&) const = default;
};

// The monitor named `wanted` (--output), else the first one listed: Wayland has no primary
// output. A name that no monitor has is said in the notice, and the first one plays. nullopt
// when there is no monitor at all.
std::optional<GameOutput> ChooseGameOutput(const std::vector<std::string>& monitor_names,
                                           const std::optional<std::string>& wanted);

}  // namespace vorn::linux_host
