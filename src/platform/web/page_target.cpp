#include "platform/web/page_target.h"

#include <algorithm>

#include "gfx/canvas.h"
#include "gfx/rect.h"
#include "scene/playfield.h"

namespace vorn::web {

void ConvertToRgba(const gfx::Color* from, std::uint32_t* to, std::size_t count) {
  // Written so that the compiler turns it into vector operations (-msimd128).
  for (std::size_t i = 0; i < count; ++i) {
    const std::uint32_t c = from[i];
    to[i] = 0xFF000000u | (c & 0x0000FF00u) | ((c >> 16) & 0xFFu) | ((c & 0xFFu) << 16);
  }
}

void ReachOfChange(std::int32_t first, std::int32_t end, std::int32_t source_size,
                   std::int32_t dest_size, std::int32_t& dest_first, std::int32_t& dest_end) {
  if (source_size <= 0 || dest_size <= 0 || end <= first) {
    dest_first = dest_end = 0;
    return;
  }
  const std::int64_t s = source_size;
  const std::int64_t d = dest_size;
  const std::int64_t lo = std::max<std::int64_t>(first - 2, 0);
  const std::int64_t hi = std::min<std::int64_t>(end + 2, s);
  dest_first = static_cast<std::int32_t>(lo * d / s);                       // rounded down
  dest_end = static_cast<std::int32_t>(std::min((hi * d + s - 1) / s, d));  // rounded up
}

gfx::Rect PageTarget::Layout(std::int32_t width, std::int32_t height, saver::ZoomMode zoom) {
  width_ = std::max(width, 1);
  height_ = std::max(height, 1);
  mode_ = zoom;
  zoom_ = saver::ZoomFor(zoom, {0, 0, width_, height_});
  if (holds_frame_) {
    PlacePicture();
    ConvertAll();
  } else {
    clear_ = true;
  }
  if (zoom_.scaled) return {0, 0, scene::kFieldWidth, scene::kFieldHeight};
  return {0, 0, width_, height_};
}

void PageTarget::MoveFrame(std::int32_t x, std::int32_t y) {
  frame_x_ = x;
  frame_y_ = y;
  if (!holds_frame_) return;
  PlacePicture();
  ConvertAll();
}

void PageTarget::PlacePicture() {
  picture_rect_ = zoom_.scaled ? zoom_.dest
                               : gfx::Rect{frame_x_, frame_y_, frame_x_ + frame_.width(),
                                           frame_y_ + frame_.height()};
  picture_.assign(static_cast<std::size_t>(gfx::Area(picture_rect_)), 0xFF000000u);
}

void PageTarget::FillRect(const gfx::Rect&, gfx::Color) {
  // The scene clears its whole view black once, before its first frame: the page clears
  // the canvas, whose background is black too.
  clear_ = true;
  puts_.Clear();
}

void PageTarget::ConvertAll() {
  clear_ = true;
  puts_.Clear();
  if (!holds_frame_) return;
  ConvertPart({0, 0, frame_.width(), frame_.height()});
  puts_.Clear();
  puts_.Add({0, 0, picture_rect_.Width(), picture_rect_.Height()});
}

void PageTarget::Draw(int x, int y, const gfx::Bitmap& src) {
  const bool same_place = holds_frame_ && x == frame_x_ && y == frame_y_ &&
                          src.width() == frame_.width() && src.height() == frame_.height();
  frame_ = src;
  frame_x_ = x;
  frame_y_ = y;
  holds_frame_ = true;
  if (!same_place) {
    PlacePicture();
    ConvertAll();
    return;
  }
  puts_.Add(ConvertPart({0, 0, frame_.width(), frame_.height()}));
}

void PageTarget::DrawChanged(int x, int y, const gfx::Bitmap& src,
                             std::span<const gfx::Rect> changed) {
  // Only a frame at the place and of the size of the one held can be patched.
  if (!holds_frame_ || x != frame_x_ || y != frame_y_ || src.width() != frame_.width() ||
      src.height() != frame_.height()) {
    Draw(x, y, src);
    return;
  }
  const gfx::Rect whole{0, 0, src.width(), src.height()};
  gfx::Canvas canvas(frame_);
  // The frame is brought up to date first: a smoothed part reads pixels around it.
  for (const gfx::Rect& r : changed) {
    const gfx::Rect part = gfx::Intersect(r, whole);
    if (!gfx::Empty(part)) canvas.CopyRect(part, src, part);
  }
  for (std::size_t i = 0; i < changed.size(); ++i) {
    const gfx::Rect part = gfx::Intersect(changed[i], whole);
    if (gfx::Empty(part)) continue;
    // A part listed twice (put back, then drawn on again) is converted once.
    if (std::any_of(changed.begin(), changed.begin() + static_cast<std::ptrdiff_t>(i),
                    [&](const gfx::Rect& done) { return gfx::Contains(done, part); })) {
      continue;
    }
    puts_.Add(ConvertPart(part));
  }
}

gfx::Rect PageTarget::ConvertPart(const gfx::Rect& part) {
  const std::int32_t pw = picture_rect_.Width();
  const std::int32_t ph = picture_rect_.Height();
  if (pw <= 0 || ph <= 0) return {};
  if (!zoom_.scaled) {
    for (std::int32_t y = part.top; y < part.bottom; ++y) {
      ConvertToRgba(frame_.Row(y) + part.left,
                    picture_.data() + static_cast<std::size_t>(y) * pw + part.left,
                    static_cast<std::size_t>(part.Width()));
    }
    return part;
  }
  // Scaled: the picture's pixels this part reaches are scaled again, by the saver's own
  // scaling, into a small bitmap that stands for that piece of the picture (the whole
  // picture's rectangle moved so that the piece lies at its origin gives exactly the pixels
  // the whole scaling gives there), then converted.
  gfx::Rect reach;
  ReachOfChange(part.left, part.right, frame_.width(), pw, reach.left, reach.right);
  ReachOfChange(part.top, part.bottom, frame_.height(), ph, reach.top, reach.bottom);
  if (gfx::Empty(reach)) return {};
  if (!zoom_.smooth) {
    // Nearest pixel at a whole-number scale (Sharp) reaches exactly the part times the scale;
    // filtering (Fill) reads around the change, and the whole reach is filtered again.
    reach = {part.left * pw / frame_.width(), part.top * ph / frame_.height(),
             part.right * pw / frame_.width(), part.bottom * ph / frame_.height()};
  }
  if (scratch_.width() != reach.Width() || scratch_.height() != reach.Height()) {
    scratch_ = gfx::Bitmap(reach.Width(), reach.Height());
  }
  saver::ZoomLayout piece = zoom_;
  piece.dest = {-reach.left, -reach.top, pw - reach.left, ph - reach.top};
  saver::PaintZoomed(scratch_, piece, frame_);
  for (std::int32_t y = 0; y < reach.Height(); ++y) {
    ConvertToRgba(scratch_.Row(y),
                  picture_.data() + static_cast<std::size_t>(reach.top + y) * pw + reach.left,
                  static_cast<std::size_t>(reach.Width()));
  }
  return reach;
}

PageTarget::Puts PageTarget::TakePuts() {
  taken_.assign(puts_.rects().begin(), puts_.rects().end());
  Puts puts{clear_, taken_};
  clear_ = false;
  puts_.Clear();
  return puts;
}

}  // namespace vorn::web
