#pragma once

#include <cstdint>

namespace vorn::scene {

// The playfield in logical pixels: every actor position, the back buffer each frame is
// composed in, the built-in background and the place the frame takes on a screen.
inline constexpr std::int32_t kFieldWidth = 800;
inline constexpr std::int32_t kFieldHeight = 600;

}  // namespace vorn::scene
