/*
 * Works out the size the game draws for and where that picture lands in the window, keeping no
 * state between calls. In fit mode a window too small for the playfield gets a shrunken picture
 * whatever the zoom; otherwise a zoom that scales decides, else drawing is one to one.
 */
#include "platform/linux/layout.h"

#include <algorithm>

#include "saver/zoom.h"
#include "scene/playfield.h"

namespace vorn::linux_host {

using scene::kFieldHeight;
using scene::kFieldWidth;

FrameLayout LayoutFor(std::int32_t window_width, std::int32_t window_height, bool fit_playfield,
                      saver::ZoomMode zoom, const std::optional<gfx::Rect>& zoom_area) {
  const std::int32_t w = std::max<std::int32_t>(window_width, 1);
  const std::int32_t h = std::max<std::int32_t>(window_height, 1);
  FrameLayout layout;
  const bool fits = w >= kFieldWidth && h >= kFieldHeight;
  if (!fit_playfield || fits) {
    const saver::ZoomLayout zoomed = saver::ZoomFor(zoom, zoom_area.value_or(gfx::Rect{0, 0, w, h}));
    if (zoomed.scaled) {
      layout.logical_width = kFieldWidth;
      layout.logical_height = kFieldHeight;
      layout.scaled = true;
      layout.zoomed = true;
      layout.smooth = zoomed.smooth;
      layout.dest = zoomed.dest;
      return layout;
    }
    layout.logical_width = w;
    layout.logical_height = h;
    layout.dest = {0, 0, w, h};
    return layout;
  }
  layout.logical_width = kFieldWidth;
  layout.logical_height = kFieldHeight;
  layout.scaled = true;
  // The largest 4:3 rectangle that fits, in whole pixels, never empty.
  std::int64_t dw = w;
  // Full width is tried first, then full height. A 300 x 150 window gives 300 x 225, too tall, so
  // it becomes 200 x 150 at left 50.
  std::int64_t dh = std::int64_t{w} * kFieldHeight / kFieldWidth;
  if (dh > h) {
    dh = h;
    dw = std::int64_t{h} * kFieldWidth / kFieldHeight;
  }
  // Whole-number division can reach 0: a window 1 pixel wide gives a height of 600 / 800.
  dw = std::max<std::int64_t>(dw, 1);
  dh = std::max<std::int64_t>(dh, 1);
  const auto left = static_cast<std::int32_t>((w - dw) / 2);
  const auto top = static_cast<std::int32_t>((h - dh) / 2);
  layout.dest = {left, top, left + static_cast<std::int32_t>(dw),
                 top + static_cast<std::int32_t>(dh)};
  return layout;
}

}  // namespace vorn::linux_host
