#pragma once

#include <cairo.h>
#include <gtk/gtk.h>

#include "gfx/bitmap.h"
#include "saver/background.h"

namespace vorn::gtk {

// Draws `bitmap` with its top-left corner at (x, y) of `cr`, pixel for pixel. Main thread.
void PaintBitmap(cairo_t* cr, const gfx::Bitmap& bitmap, double x, double y);

// A GdkPixbuf's pixels as a 32-bit bitmap (an alpha channel is dropped). Empty for null.
gfx::Bitmap BitmapFromPixbuf(const GdkPixbuf* pixbuf);

// The whole screen as the root window shows it now, for the "Desktop" preview: read from the
// X server at every paint, so the preview is live and includes the settings window itself.
// Main thread.
class RootWindowCapture final : public saver::ScreenCapture {
 public:
  gfx::Bitmap CaptureScreen() override;
};

}  // namespace vorn::gtk
