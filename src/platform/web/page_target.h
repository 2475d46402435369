#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "gfx/damage.h"
#include "saver/settings.h"
#include "saver/zoom.h"
#include "scene/target.h"

namespace vorn::web {

// The page's canvas as the scene's target. The canvas's backing store is in device pixels,
// so one canvas pixel is one pixel of the screen; the browser never scales what is put here.
//
// The target keeps the last frame and a picture of it in the canvas's own pixel format
// (bytes R, G, B, A), converted and scaled by our own code: the frame 1:1 where the zoom
// does not scale, else the frame scaled into the zoom's rectangle. After each frame it lists
// the parts of that picture that changed, and only those are converted; the page puts just
// those parts on the canvas (TakePuts).
//
// Main thread only; no browser call is made here, so the same code runs in the unit tests.
class PageTarget final : public scene::TargetCanvas {
 public:
  // The canvas is `width` x `height` device pixels and the zoom choice is `zoom`. Returns
  // the size of the screen the scene must draw for: the canvas itself, or the playfield
  // when the zoom scales. A frame already held is converted again for the new layout and
  // the whole canvas is to be put again.
  gfx::Rect Layout(std::int32_t width, std::int32_t height, saver::ZoomMode zoom);

  // The scene's frame moved on the screen (the screen changed size between frames while
  // not scaled): the held frame is shown at (x, y) from now on, all of it put again.
  void MoveFrame(std::int32_t x, std::int32_t y);

  // TargetCanvas. FillRect clears the whole canvas (the scene clears its view black once);
  // the frames arrive through Draw and DrawChanged.
  void FillRect(const gfx::Rect& r, gfx::Color c) override;
  void Draw(int x, int y, const gfx::Bitmap& src) override;
  void DrawChanged(int x, int y, const gfx::Bitmap& src,
                   std::span<const gfx::Rect> changed) override;

  // What the page must do to the canvas since the last TakePuts: clear it black first
  // (clear), then put the parts `puts` (picture coordinates) of the picture, which lies at
  // picture_rect() on the canvas.
  struct Puts {
    bool clear = false;
    std::span<const gfx::Rect> rects;
  };
  Puts TakePuts();

  // The picture: picture_rect() size, bytes R, G, B, A per pixel, rows top to bottom.
  const std::uint32_t* picture() const { return picture_.data(); }
  const gfx::Rect& picture_rect() const { return picture_rect_; }
  const saver::ZoomLayout& zoom() const { return zoom_; }
  // The last frame as the scene drew it (empty before the first).
  const gfx::Bitmap& frame() const { return frame_; }
  std::int32_t width() const { return width_; }
  std::int32_t height() const { return height_; }

 private:
  // Where the held frame lies on the canvas, and the picture's size for it.
  void PlacePicture();
  // Converts (and scales) the frame's part `part` into the picture; returns the picture's
  // part that it changed.
  gfx::Rect ConvertPart(const gfx::Rect& part);
  // Everything again: the whole picture converted and put, the canvas cleared first.
  void ConvertAll();

  std::int32_t width_ = 0;
  std::int32_t height_ = 0;
  saver::ZoomMode mode_ = saver::ZoomMode::AsDesigned;
  saver::ZoomLayout zoom_;
  gfx::Bitmap frame_;  // the last frame, as drawn
  std::int32_t frame_x_ = 0;
  std::int32_t frame_y_ = 0;
  bool holds_frame_ = false;
  gfx::Rect picture_rect_;              // on the canvas
  std::vector<std::uint32_t> picture_;  // RGBA
  gfx::Bitmap scratch_;                 // one scaled part, before its conversion
  gfx::DamageList puts_;                // picture coordinates
  std::vector<gfx::Rect> taken_;        // what TakePuts handed out last
  bool clear_ = true;
};

// Our 0x00RRGGBB pixels as the canvas's bytes R, G, B, 255 (little-endian words).
void ConvertToRgba(const gfx::Color* from, std::uint32_t* to, std::size_t count);

// The part of a picture scaled from `source_size` to `dest_size` (one axis) that a change of
// the source's [first, end) can reach, smoothing included: a filtered pixel reads the two
// source pixels around its centre, so the change is widened by two source pixels before it
// is mapped, and the result is clipped to the destination.
void ReachOfChange(std::int32_t first, std::int32_t end, std::int32_t source_size,
                   std::int32_t dest_size, std::int32_t& dest_first, std::int32_t& dest_end);

}  // namespace vorn::web
