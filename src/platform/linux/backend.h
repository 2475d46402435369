#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/linux/options.h"

namespace vorn::linux_host {

// The full-screen saver on a Wayland session is a program of its own, vorn-wayland, so that
// GTK and the Wayland libraries load into it alone; `vorn /s` hands over to it with exec, so
// that signals and the exit code reach it directly.
inline constexpr char kWaylandProgramName[] = "vorn-wayland";

// What `vorn /s` knows about the session when it chooses where to show the saver.
struct SessionFacts {
  std::optional<Backend> forced;  // --backend, when given
  bool wayland_session = false;   // $WAYLAND_DISPLAY is set and not empty
  bool wayland_program = false;   // vorn-wayland was found
  bool x11_display = false;       // the X display ($DISPLAY) can be opened
  bool wayland_answers = true;    // a compositor listens where $WAYLAND_DISPLAY points
};

// Where the full-screen saver runs, and the one line to print on stderr with it (a notice
// for a fallback, the reason when it cannot run; empty when there is nothing to say).
struct BackendChoice {
  enum class Host { X11, Wayland, Unreachable };
  Host host = Host::X11;
  std::string message;
  bool operator==(const BackendChoice&) const = default;
};

// --backend wins: Wayland needs a compositor and the program, X11 a display, else the run is
// Unreachable. Without it a Wayland session (even with an X display beside it, as XWayland
// gives) runs the Wayland saver; when its program is missing, X11 through XWayland with a
// notice, or Unreachable without an X display either. A $WAYLAND_DISPLAY at which no
// compositor answers (left over in a terminal multiplexer or a remote shell inside an X11
// session) gives way to a working X display, with a notice; without one the Wayland saver
// reports it. Any other session is X11's, which reports a missing display itself.
BackendChoice ChooseBackend(const SessionFacts& facts);

// Whether a Wayland compositor takes connections at `display` ($WAYLAND_DISPLAY: a socket
// name in `runtime_folder`, $XDG_RUNTIME_DIR, or an absolute path), as a client would reach
// it. False for a missing or dead socket and when the folder is needed but not given.
bool WaylandCompositorAnswers(const char* display, const char* runtime_folder);

// Where the Debian package puts vorn-wayland (its install prefix is /usr whatever the build's
// configured prefix was).
inline constexpr char kPackageWaylandFolder[] = "/usr/libexec/vorn";

// Where vorn looks for vorn-wayland, in order: beside its own executable (`own_folder`; the
// build tree puts them side by side), then `libexec_folder`, the configured install's folder
// for it, then the package's (kPackageWaylandFolder). Relative and empty folders are left
// out, so the current folder never lends a program; a place named twice is given once.
std::vector<std::string> WaylandProgramPlaces(std::string_view own_folder,
                                              std::string_view libexec_folder);

}  // namespace vorn::linux_host
