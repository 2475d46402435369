#include "platform/linux/output_choice.h"

namespace vorn::linux_host {

std::vector<std::string> NamesForMonitors(const std::vector<MonitorSize>& monitors,
                                          const std::vector<NamedOutput>& outputs) {
  std::vector<std::string> names;
  std::vector<bool> taken(outputs.size(), false);
  for (const MonitorSize& monitor : monitors) {
    std::string name;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
      if (taken[i] || outputs[i].width != monitor.width || outputs[i].height != monitor.height) {
        continue;
      }
      taken[i] = true;
      name = outputs[i].name;
      break;
    }
    names.push_back(std::move(name));
  }
  return names;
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
  std::string notice = "no output named \"" + *wanted + "\"";
  notice += known.empty() ? " (the compositor gives no names)" : " (outputs: " + known + ")";
  notice += "; the game plays on ";
  notice += monitor_names[0].empty() ? std::string("the first output") : monitor_names[0];
  return GameOutput{0, notice};
}

}  // namespace vorn::linux_host
