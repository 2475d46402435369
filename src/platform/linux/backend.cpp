/*
 * Decides whether the saver runs on Wayland or X11, and supplies the probe and the search list for
 * the Wayland program. ChooseBackend works purely on the facts it is given and touches no system
 * state. WaylandCompositorAnswers makes a real connection attempt, while WaylandProgramPlaces only
 * builds paths and does not look at the disk.
 */
#include "platform/linux/backend.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

namespace vorn::linux_host {

// A forced backend never falls back to the other one: it runs or is Unreachable with a reason.
// Without force, a fallback to X11 from a Wayland session carries a message, and a plain X11
// session gets none.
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
  // A silent compositor leads to X11 only if there is a display to go to; otherwise the choice
  // still falls to the Wayland program below, if it is installed.
  if (!facts.wayland_answers && facts.x11_display) {
    return {Host::X11,
            "vorn: no Wayland compositor answers at WAYLAND_DISPLAY; running on X11 instead"};
  }
  if (facts.wayland_program) return {Host::Wayland, {}};
  if (facts.x11_display) {
    return {Host::X11, std::string("vorn: ") + kWaylandProgramName +
                           " is not installed; running on X11 (XWayland) instead"};
  }
  return {Host::Unreachable, std::string("vorn: ") + kWaylandProgramName +
                                 " is not installed and there is no X display"};
}

bool WaylandCompositorAnswers(const char* display, const char* runtime_folder) {
  if (display == nullptr || *display == '\0') return false;
  std::string path;
  // An absolute WAYLAND_DISPLAY is the socket path itself; a bare name such as wayland-0 is looked
  // up in the runtime folder.
  if (display[0] == '/') {
    path = display;
  } else {
    if (runtime_folder == nullptr || *runtime_folder == '\0') return false;
    path = std::string(runtime_folder) + "/" + display;
  }
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Equality is refused too, because the copy below includes the terminating zero.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  // A compositor accepts at once; the connection is closed again without a word, which
  // compositors take as a client gone.
  const bool answers =
      connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return answers;
}

std::vector<std::string> WaylandProgramPlaces(std::string_view own_folder,
                                              std::string_view libexec_folder) {
  std::vector<std::string> places;
  for (std::string_view folder :
       {own_folder, libexec_folder, std::string_view(kPackageWaylandFolder)}) {
    // An empty or relative folder is skipped, so the result never depends on the current
    // directory.
    if (folder.empty() || folder.front() != '/') continue;
    std::string place(folder);
    if (place.back() != '/') place += '/';
    place += kWaylandProgramName;
    // Keeps the first of equal places, so the order of preference stands: own folder, libexec,
    // package folder. "/usr/bin" and "/usr/bin/" give the same place, thanks to the slash added
    // above.
    if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
  }
  return places;
}

}  // namespace vorn::linux_host
