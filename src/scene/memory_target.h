#pragma once

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "scene/target.h"

namespace vorn::scene {

// A target that is a bitmap in memory: for tests, the recorder and the headless runs.
class MemoryTarget final : public TargetCanvas {
 public:
  MemoryTarget(int width, int height, gfx::Color fill = gfx::kBlack)
      : bitmap_(width, height, fill), canvas_(bitmap_) {}
  MemoryTarget(const MemoryTarget&) = delete;
  MemoryTarget& operator=(const MemoryTarget&) = delete;

  void FillRect(const gfx::Rect& r, gfx::Color c) override;
  void Draw(int x, int y, const gfx::Bitmap& src) override;

  gfx::Bitmap& bitmap() { return bitmap_; }
  const gfx::Bitmap& bitmap() const { return bitmap_; }

 private:
  gfx::Bitmap bitmap_;
  gfx::Canvas canvas_;
};

}  // namespace vorn::scene
