#pragma once

#include <cstdint>

#include "gfx/bitmap.h"

namespace vorn::scene {

// The scene form: it owns the pictures for the whole run and knows the size of the area the
// frames are drawn on. Reached through Game.Dlg_Vorn.
//
// Only what the engine's composition reads is here so far; the form's start-up, its sound
// components, StartScene, DrawFrame and AutoPilot join it with the frame driver.
class TDlg_Vorn {
 public:
  gfx::Bitmap Image4;  // the background, 800 x 600
  gfx::Bitmap Image3;  // the birth strip, 230 x 2295
  gfx::Bitmap Image1;  // the main sprite sheet, 384 x 1344
  gfx::Bitmap Image5;  // the title picture, 480 x 240

  std::int32_t ViewWidth = 0;  // size of the target area, set when the scene starts
  std::int32_t ViewHeight = 0;

  // Size of the primary display in pixels; the platform sets it when it creates the form.
  std::int32_t ScreenWidth = 800;
  std::int32_t ScreenHeight = 600;
};

}  // namespace vorn::scene
