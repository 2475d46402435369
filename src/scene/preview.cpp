/*
 * Builds one motionless asteroid and hands its ownership to the caller.
 */
#include "scene/preview.h"

namespace vorn::scene {

std::unique_ptr<actors::TTor> MakePreviewRock(GameState& world, const gfx::Bitmap* sheet,
                                              std::int32_t width, std::int32_t height) {
  auto rock = actors::MakeActor<actors::TTor>(&world);
  // An 800 x 600 area gives (368, 268); a side under 64 gives a negative coordinate.
  rock->Setup(kPreviewRockFrame, width / 2 - 32, height / 2 - 32, 0.0, 0.0, sheet, nullptr);
  rock->Frozen = true;
  rock->PrepareBuffer();
  return rock;
}

}  // namespace vorn::scene
