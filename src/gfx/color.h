#pragma once

#include <cstdint>

// Rect lived here before it had a header of its own; the files that take it from here
// still find it.
#include "gfx/rect.h"

namespace vorn::gfx {

// A pixel of a 32-bit bitmap: 0x00RRGGBB. The top byte is always zero, so two colours
// compare equal exactly when their red, green and blue match.
using Color = std::uint32_t;

constexpr Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  return (Color{r} << 16) | (Color{g} << 8) | Color{b};
}
constexpr std::uint8_t Red(Color c) { return static_cast<std::uint8_t>(c >> 16); }
constexpr std::uint8_t Green(Color c) { return static_cast<std::uint8_t>(c >> 8); }
constexpr std::uint8_t Blue(Color c) { return static_cast<std::uint8_t>(c); }

inline constexpr Color kBlack = Rgb(0, 0, 0);
inline constexpr Color kRed = Rgb(255, 0, 0);
inline constexpr Color kYellow = Rgb(255, 255, 0);
inline constexpr Color kLime = Rgb(0, 255, 0);

}  // namespace vorn::gfx
