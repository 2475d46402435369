/*
 * Pairs monitors with outputs and picks the one the game plays on, working only on the lists
 * passed in and keeping nothing between calls. Both results are positions in the caller's lists,
 * so they hold only while those lists keep their order.
 */
#include "platform/linux/output_choice.h"

namespace vorn::linux_host {

std::vector<std::optional<std::size_t>> MatchOutputs(const std::vector<OutputKey>& monitors,
                                                     const std::vector<OutputKey>& outputs) {
  std::vector<std::optional<std::size_t>> matched(monitors.size());
  std::vector<bool> taken(outputs.size(), false);
  // Gives the monitor the first free output that `fits` accepts and marks it taken, so no output
  // is given twice; with no fit the monitor's entry stays nullopt.
  const auto take = [&](std::size_t monitor, auto fits) {
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if (taken[i] || !fits(outputs[i])) continue;
      taken[i] = true;
      matched[monitor] = i;
      return;
    }
  };
  // Names first, so that a monitor matched by position cannot take a named one's output.
  for (std::size_t m = 0; m < monitors.size(); ++m) {
    if (monitors[m].name.empty()) continue;
    take(m, [&](const OutputKey& o) { return o.name == monitors[m].name; });
  }
  // A named monitor that found no output of its name is not retried by position.
  for (std::size_t m = 0; m < monitors.size(); ++m) {
    if (!monitors[m].name.empty()) continue;
    take(m, [&](const OutputKey& o) { return o.x == monitors[m].x && o.y == monitors[m].y; });
  }
  return matched;
}

std::optional<GameOutput> ChooseGameOutput(const std::vector<std::string>& monitor_names,
                                           const std::optional<std::string>& wanted) {
  if (monitor_names.empty()) return std::nullopt;
  if (!wanted) return GameOutput{0, {}};
  for (std::size_t i = 0; i < monitor_names.size(); ++i) {
    if (!monitor_names[i].empty() && monitor_names[i] == *wanted) return GameOutput{i, {}};
  }
  std::string known;
  for (const std::string& name : monitor_names) {
    if (name.empty()) continue;
    known += known.empty() ? "" : ", ";
    known += name;
  }
  // For names "DP-1" and "HDMI-A-1" and wanted "DP-9": no output named "DP-9" (outputs: DP-1,
  // HDMI-A-1); the game plays on DP-1.
  std::string notice = "no output named \"" + *wanted + "\"";
  notice += known.empty() ? " (the compositor gives no names)" : " (outputs: " + known + ")";
  notice += "; the game plays on ";
  notice += monitor_names[0].empty() ? std::string("the first output") : monitor_names[0];
  return GameOutput{0, notice};
}

}  // namespace vorn::linux_host
