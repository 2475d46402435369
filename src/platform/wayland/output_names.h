#pragma once

#include <vector>

#include "platform/linux/output_choice.h"

struct wl_display;

namespace vorn::wayland {

// The outputs the compositor offers now, in its order, with their names (wl_output version 4,
// else xdg-output version 2: GNOME's Mutter 43 names them there only; compositors with neither
// give none) and modes. Asked on a queue of our own, so GTK's objects and
// events are not touched; every object made for it is gone when this returns. Main thread.
std::vector<linux_host::NamedOutput> ListNamedOutputs(wl_display* display);

}  // namespace vorn::wayland
