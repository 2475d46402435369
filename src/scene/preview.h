#pragma once

#include <cstdint>
#include <memory>

#include "actors/tor.h"
#include "gfx/bitmap.h"
#include "scene/game_state.h"

namespace vorn::scene {

// The frame the preview's asteroid shows first.
inline constexpr std::int32_t kPreviewRockFrame = 10;

// The preview's lone large asteroid for an area of `width` x `height`: frame
// kPreviewRockFrame, at (width div 2 - 32, height div 2 - 32), still and frozen, cut from
// `sheet` (borrowed), playing in `world` (borrowed; it must outlive the asteroid). It is in
// no list and turns on its spot when stepped.
std::unique_ptr<actors::TTor> MakePreviewRock(GameState& world, const gfx::Bitmap* sheet,
                                              std::int32_t width, std::int32_t height);

}  // namespace vorn::scene
