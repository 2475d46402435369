/*
 * Computes where the playfield goes for a zoom choice, scales a picture there, and converts
 * choices to and from names. PaintZoomed does not test layout.scaled, so call it only with a
 * layout that has it set; otherwise dest was never worked out.
 */
#include "saver/zoom.h"

#include <algorithm>

#include "gfx/canvas.h"
#include "gfx/scale.h"
#include "scene/playfield.h"

namespace vorn::saver {

ZoomLayout ZoomFor(ZoomMode mode, const gfx::Rect& area) {
  constexpr std::int64_t kW = scene::kFieldWidth;
  constexpr std::int64_t kH = scene::kFieldHeight;
  const std::int64_t w = area.Width();
  const std::int64_t h = area.Height();
  ZoomLayout layout;
  if (w <= 0 || h <= 0) return layout;

  std::int64_t dw = kW;
  std::int64_t dh = kH;
  switch (mode) {
    case ZoomMode::AsDesigned:
      return layout;
    case ZoomMode::Sharp: {
      // In 2560 x 1440 the quotients are 3 and 2, so k is 2; a smaller area than the playfield
      // gives 0, raised to 1.
      const std::int64_t k = std::max<std::int64_t>(1, std::min(w / kW, h / kH));
      dw = kW * k;
      dh = kH * k;
      layout.scale_num = static_cast<std::int32_t>(k);
      break;
    }
    case ZoomMode::Fill:
      // Compared as cross products, so the choice of the limiting side is exact.
      if (w * kH <= h * kW) {
        dw = w;
        dh = w * kH / kW;
      } else {
        // In 1920 x 1080 the height limits: dw is 1080 * 800 / 600 = 1440.
        dh = h;
        dw = h * kW / kH;
      }
      // Rounding down can reach 0: a 1 x 1000 area gives dh = 600 / 800.
      dw = std::max<std::int64_t>(dw, 1);
      dh = std::max<std::int64_t>(dh, 1);
      layout.smooth = true;
      layout.scale_num = static_cast<std::int32_t>(dw);
      layout.scale_den = static_cast<std::int32_t>(kW);
      break;
  }
  // Returning a fresh layout also drops the smooth flag and the 800/800 fraction that Fill has
  // set.
  if (dw == kW && dh == kH) return {};  // a scale of 1: exactly as designed
  const auto left = static_cast<std::int32_t>(area.left + (w - dw) / 2);
  const auto top = static_cast<std::int32_t>(area.top + (h - dh) / 2);
  layout.scaled = true;
  layout.dest = {left, top, left + static_cast<std::int32_t>(dw),
                 top + static_cast<std::int32_t>(dh)};
  return layout;
}

void PaintZoomed(gfx::Bitmap& screen, const ZoomLayout& layout, const gfx::Bitmap& picture) {
  if (layout.smooth) {
    gfx::ScaleSmooth(screen, layout.dest, picture);
  } else {
    gfx::Canvas(screen).CopyRect(layout.dest, picture, {0, 0, picture.width(), picture.height()});
  }
}

std::optional<ZoomMode> ParseZoomName(std::string_view name) {
  if (name == "as-designed") return ZoomMode::AsDesigned;
  if (name == "sharp") return ZoomMode::Sharp;
  if (name == "fill") return ZoomMode::Fill;
  return std::nullopt;
}

const char* ZoomNameOf(ZoomMode mode) {
  switch (mode) {
    case ZoomMode::Sharp:
      return "sharp";
    case ZoomMode::Fill:
      return "fill";
    case ZoomMode::AsDesigned:
      break;
  }
  // Also the answer for a value outside the enumerators.
  return "as-designed";
}

}  // namespace vorn::saver
