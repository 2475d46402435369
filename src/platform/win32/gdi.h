#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "saver/background.h"
#include "saver/monitor_layout.h"
#include "saver/zoom.h"
#include "scene/scene_host.h"
#include "scene/target.h"

namespace vorn::win32 {

// Draws `bitmap` unscaled with its top-left corner at (x, y) of `dc`. Our bitmaps are
// 0x00RRGGBB rows from the top, which is exactly a top-down 32-bit DIB, so the pixels go
// to the device without a copy.
void DrawBitmap(HDC dc, int x, int y, const gfx::Bitmap& bitmap);

// Draws the whole of `bitmap` scaled into `to` of `dc` (StretchDIBits): smoothed by the
// system's HALFTONE mode, or nearest pixel in COLORONCOLOR mode, which is what the canvas's
// own CopyRect reproduces.
void DrawBitmapScaled(HDC dc, const gfx::Rect& to, const gfx::Bitmap& bitmap, bool smooth);

// A target on a device context that someone else owns and keeps valid while frames are
// drawn: the full-screen window's or the preview window's. Main thread only.
class DcTarget final : public scene::TargetCanvas {
 public:
  explicit DcTarget(HDC dc) : dc_(dc) {}
  void FillRect(const gfx::Rect& r, gfx::Color c) override;
  void Draw(int x, int y, const gfx::Bitmap& src) override;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
};

// The full-screen window's target when the zoom scales: the game draws on a picture of the
// playfield's size in memory, and every frame is stretched onto the window's device into the
// layout's destination. The rest of the window is painted black with the first fill (the
// engine's clearing of its view area). Main thread only.
class ZoomedDcTarget final : public scene::TargetCanvas {
 public:
  ZoomedDcTarget(HDC dc, const gfx::Rect& client, const saver::ZoomLayout& layout);
  void FillRect(const gfx::Rect& r, gfx::Color c) override;
  void Draw(int x, int y, const gfx::Bitmap& src) override;

 private:
  void Show();

  HDC dc_;
  gfx::Rect client_;
  saver::ZoomLayout layout_;
  gfx::Bitmap picture_;
  gfx::Canvas canvas_;
  bool window_cleared_ = false;
};

// The primary display's size, asked afresh each time (GetSystemMetrics); or, for a zoomed
// full screen, a screen of exactly the playfield, which is what the game then draws for.
// Where it lies on the target is (0, 0) with that size, unless the full-screen window, which
// covers every monitor, has placed it with SetPrimaryArea.
class ScreenDesktop final : public scene::Desktop {
 public:
  std::int32_t ScreenWidth() const override;
  std::int32_t ScreenHeight() const override;
  void UsePlayfieldSize() { playfield_size_ = true; }
  gfx::Rect PrimaryArea() const override;
  // The primary monitor's rectangle in the target's coordinates. Main thread, before the
  // scene starts.
  void SetPrimaryArea(const gfx::Rect& area) { area_ = area; }

 private:
  bool playfield_size_ = false;
  std::optional<gfx::Rect> area_;
};

// Every monitor of the desktop, in virtual-screen coordinates (the primary one at (0, 0)).
std::vector<saver::Monitor> ListMonitors();

// The virtual screen, the rectangle around every monitor (SM_XVIRTUALSCREEN ...).
gfx::Rect VirtualScreenRect();

// The whole primary monitor as it looks now, read from the screen's device context.
class GdiScreenCapture final : public saver::ScreenCapture {
 public:
  gfx::Bitmap CaptureScreen() override;
};

// Reads (x, y, width, height) of `dc` into a bitmap; empty when it cannot be read.
gfx::Bitmap ReadDc(HDC dc, int x, int y, int width, int height);

}  // namespace vorn::win32
