#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::wayland {

// A monitor as GDK holds it: its wl_output and its position in GDK's (logical) geometry.
struct MonitorOutput {
  wl_output* output = nullptr;
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// What the compositor says of one output, which GTK 3 does not pass on.
struct OutputDetails {
  bool known = false;           // false: the compositor's description could not be matched
  std::string name;             // the connector name ("DP-1"); empty when the compositor gives none
  std::int32_t mode_width = 0;  // the current mode, device pixels, as the hardware scans out
  std::int32_t mode_height = 0;
  std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL;  // how the picture is turned onto it

  // The mode as the output shows it upright: turned a quarter, its sides swap.
  std::int32_t width() const { return (transform & 1) != 0 ? mode_height : mode_width; }
  std::int32_t height() const { return (transform & 1) != 0 ? mode_width : mode_height; }
};

// For each monitor, what the compositor says of its output. The name comes through the very
// wl_output GDK holds (xdg-output's `name`, which Sway, KWin and Mutter give); the mode and
// transform from wl_output objects of our own, version 4, which carry their names too. Where
// the compositor offers no xdg-output, or one too old for names, a monitor is paired with
// our output at its position (see linux_host::MatchOutputs). Asked on a queue of our own, so
// GTK's objects and events are not touched; every object made for it is gone when this
// returns. Main thread.
std::vector<OutputDetails> DescribeOutputs(wl_display* display,
                                           const std::vector<MonitorOutput>& monitors);

}  // namespace vorn::wayland
