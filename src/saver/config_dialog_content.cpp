/*
 * Computes the settings dialog's pictures and control positions in plain numbers and bitmaps,
 * without touching a window. MakeBanner cuts out the logo, PaintChooserPreview paints a picture
 * where FitInBox places it, and LayOutRow spaces a row of controls.
 */
#include "saver/config_dialog_content.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "gfx/canvas.h"

namespace vorn::saver {

gfx::Bitmap MakeBanner(const gfx::Bitmap& main_sheet) {
  gfx::Bitmap banner(kBannerWidth, kBannerHeight);
  // The copy needs the whole logo inside the sheet; a smaller one leaves the banner as
  // constructed.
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
  // A 400 x 100 picture in a 200 x 100 box gives across 40000 and down 20000, so the width fills
  // the box, the height becomes 50 and top is 25.
  if (across >= down) {
    h = std::max<std::int64_t>(1, std::int64_t{height} * box_width / width);
  } else {
    w = std::max<std::int64_t>(1, std::int64_t{width} * box_height / height);
  }
  const auto left = static_cast<std::int32_t>((box_width - w) / 2);
  const auto top = static_cast<std::int32_t>((box_height - h) / 2);
  return {left, top, left + static_cast<std::int32_t>(w), top + static_cast<std::int32_t>(h)};
}

void PaintChooserPreview(gfx::Bitmap& box, const gfx::Bitmap& picture, gfx::Color face) {
  gfx::Canvas canvas(box);
  // Filled first, so the face colour also shows in the margins beside a picture of other
  // proportions.
  canvas.FillRect({0, 0, box.width(), box.height()}, face);
  const gfx::Rect place = FitInBox(picture.width(), picture.height(), box.width(), box.height());
  if (place.Width() <= 0 || place.Height() <= 0) return;
  canvas.CopyRect(place, picture, {0, 0, picture.width(), picture.height()});
}

std::vector<RowItem> LayOutRow(std::span<const int> needed, int room, int min_gap) {
  const int count = static_cast<int>(needed.size());
  std::vector<RowItem> row(needed.size(), RowItem{0, 0});
  if (count == 0 || room <= 0) return row;
  std::int64_t total = 0;
  for (std::size_t i = 0; i < needed.size(); ++i) {
    row[i].width = std::max(0, needed[i]);
    total += row[i].width;
  }
  // Too wide all together: each cut in proportion, rounded down, so that the cut widths and
  // the smallest gaps fit.
  const int fit = std::max(0, room - (count - 1) * std::max(0, min_gap));
  if (total > fit) {
    for (RowItem& item : row) {
      // Widths 60, 60, 60 in a room of 110 with gaps of 5: fit is 100, each becomes 33, and the
      // items start at 0, 38 and 76.
      item.width = static_cast<int>(std::int64_t{item.width} * fit / total);
    }
    // Summed again because rounding down loses pixels, which then count as spare room for the
    // gaps.
    total = 0;
    for (const RowItem& item : row) total += item.width;
  }
  const std::int64_t spare = room - total;
  // A single item has no gap to divide by. The remainder of the division stays unused at the right
  // end.
  const int gap = count > 1 ? static_cast<int>(spare / (count - 1)) : 0;
  int x = 0;
  for (RowItem& item : row) {
    item.left = x;
    x += item.width + gap;
  }
  return row;
}

}  // namespace vorn::saver
