#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vorn::linux_host {

// What identifies an output, as the compositor tells it: its connector name ("DP-1", empty
// when the compositor gives none) and where it lies in the compositor's space.
struct OutputKey {
  std::string name;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// GTK lists its monitors without names, and what the compositor says of an output comes on
// objects of our own; this pairs them. A monitor whose name is known takes the output of that
// name; one without takes the first output not yet taken at the same position (outputs never
// share a position unless they mirror each other, which shows the same picture anyway).
// Sizes are no guide: a scaled or rotated output's mode differs from what GTK reports. For
// each monitor, the index of its output, or nullopt.
std::vector<std::optional<std::size_t>> MatchOutputs(const std::vector<OutputKey>& monitors,
                                                     const std::vector<OutputKey>& outputs);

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
