#include "platform/linux/backend.h"

#include <algorithm>

namespace vorn::linux_host {

BackendChoice ChooseBackend(const SessionFacts& facts) {
  using Host = BackendChoice::Host;
  if (facts.forced == Backend::Wayland) {
    if (!facts.wayland_session) {
      return {Host::Unreachable,
              "vorn: --backend wayland: no Wayland compositor (WAYLAND_DISPLAY is not set)"};
    }
    if (!facts.wayland_program) {
      return {Host::Unreachable, std::string("vorn: --backend wayland: the Wayland saver ") +
                                     kWaylandProgramName + " is not installed"};
    }
    return {Host::Wayland, {}};
  }
  if (facts.forced == Backend::X11) {
    if (!facts.x11_display) {
      return {Host::Unreachable, "vorn: --backend x11: cannot open the X display"};
    }
    return {Host::X11, {}};
  }
  if (!facts.wayland_session) return {Host::X11, {}};
  if (facts.wayland_program) return {Host::Wayland, {}};
  if (facts.x11_display) {
    return {Host::X11, std::string("vorn: ") + kWaylandProgramName +
                           " is not installed; running on X11 (XWayland) instead"};
  }
  return {Host::Unreachable, std::string("vorn: ") + kWaylandProgramName +
                                 " is not installed and there is no X display"};
}

std::vector<std::string> WaylandProgramPlaces(std::string_view own_folder,
                                              std::string_view libexec_folder) {
  std::vector<std::string> places;
  for (std::string_view folder :
       {own_folder, libexec_folder, std::string_view(kPackageWaylandFolder)}) {
    if (folder.empty() || folder.front() != '/') continue;
    std::string place(folder);
    if (place.back() != '/') place += '/';
    place += kWaylandProgramName;
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  return places;
}

}  // namespace vorn::linux_host
