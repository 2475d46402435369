#include "saver/config_dialog_content.h"

#include <algorithm>
#include <cstdint>

#include "gfx/canvas.h"

namespace vorn::saver {

gfx::Bitmap MakeBanner(const gfx::Bitmap& main_sheet) {
  gfx::Bitmap banner(kBannerWidth, kBannerHeight);
  if (main_sheet.width() >= kLogoRegion.right && main_sheet.height() >= kLogoRegion.bottom) {
    gfx::Canvas(banner).CopyRect({0, 0, kBannerWidth, kBannerHeight}, main_sheet, kLogoRegion);
  }
  return banner;
}

gfx::Rect FitInBox(int width, int height, int box_width, int box_height) {
  if (width <= 0 || height <= 0 || box_width <= 0 || box_height <= 0) return {};
  // Compare width / height with box_width / box_height without rounding: the side that
  // fills the box decides, the other follows in proportion (truncated, at least 1).
  const std::int64_t across = std::int64_t{width} * box_height;
  const std::int64_t down = std::int64_t{height} * box_width;
  std::int64_t w = box_width;
  std::int64_t h = box_height;
  if (across >= down) {
    h = std::max<std::int64_t>(1, std::int64_t{height} * box_width / width);
  } else {
    w = std::max<std::int64_t>(1, std::int64_t{width} * box_height / height);
  }
  const auto left = static_cast<std::int32_t>((box_width - w) / 2);
  const auto top = static_cast<std::int32_t>((box_height - h) / 2);
  return {left, top, left + static_cast<std::int32_t>(w), top + static_cast<std::int32_t>(h)};
}

void PaintChooserPreview(gfx::Bitmap& box, const gfx::Bitmap& picture) {
  gfx::Canvas canvas(box);
  canvas.FillRect({0, 0, box.width(), box.height()}, gfx::kBlack);
  const gfx::Rect place = FitInBox(picture.width(), picture.height(), box.width(), box.height());
  if (place.Width() <= 0 || place.Height() <= 0) return;
  canvas.CopyRect(place, picture, {0, 0, picture.width(), picture.height()});
}

}  // namespace vorn::saver
