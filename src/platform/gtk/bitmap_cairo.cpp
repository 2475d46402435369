/*
 * Carries pixels between gfx::Bitmap and the toolkit in both directions. Painting copies the
 * bitmap into a temporary Cairo image surface and fills a rectangle from it; capturing reads the
 * root window into a pixbuf, which BitmapFromPixbuf repacks into colours. No state is kept between
 * calls.
 */
#include "platform/gtk/bitmap_cairo.h"

#include <cstring>

namespace vorn::gtk {

void PaintBitmap(cairo_t* cr, const gfx::Bitmap& bitmap, double x, double y) {
  if (bitmap.empty()) return;
  // Cairo's RGB24 is a native-endian 32-bit word 0x??RRGGBB per pixel: the bitmap's own
  // layout, so rows copy as they are.
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, bitmap.width(), bitmap.height());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(surface);
    return;
  }
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int row = 0; row < bitmap.height(); ++row) {
    // Cairo picks the stride, which may exceed width * 4, so each row is copied on its own.
    std::memcpy(data + static_cast<std::ptrdiff_t>(row) * stride, bitmap.Row(row),
                static_cast<std::size_t>(bitmap.width()) * sizeof(gfx::Color));
  }
  // Cairo must hear of pixels written behind its back before the surface serves as a source.
  cairo_surface_mark_dirty(surface);
  cairo_save(cr);
  cairo_set_source_surface(cr, surface, x, y);
  // Keeps pixel edges hard if cr is scaled or x, y are fractional.
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
  cairo_rectangle(cr, x, y, bitmap.width(), bitmap.height());
  cairo_fill(cr);
  cairo_restore(cr);
  cairo_surface_destroy(surface);
}

gfx::Bitmap BitmapFromPixbuf(const GdkPixbuf* pixbuf) {
  if (pixbuf == nullptr || gdk_pixbuf_get_colorspace(pixbuf) != GDK_COLORSPACE_RGB ||
      gdk_pixbuf_get_bits_per_sample(pixbuf) != 8) {
    return {};
  }
  const int width = gdk_pixbuf_get_width(pixbuf);
  const int height = gdk_pixbuf_get_height(pixbuf);
  const int channels = gdk_pixbuf_get_n_channels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  const guint8* pixels = gdk_pixbuf_read_pixels(pixbuf);
  if (channels < 3 || pixels == nullptr) return {};
  gfx::Bitmap bitmap(width, height);
  for (int y = 0; y < height; ++y) {
    const guint8* p = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    gfx::Color* out = bitmap.Row(y);
    // Stepping by channels skips alpha: bytes 10, 20, 30, 255 become 0x000A141E.
    for (int x = 0; x < width; ++x, p += channels) out[x] = gfx::Rgb(p[0], p[1], p[2]);
  }
  return bitmap;
}

gfx::Bitmap RootWindowCapture::CaptureScreen() {
  GdkWindow* root = gdk_get_default_root_window();
  if (root == nullptr) return {};
  const int width = gdk_window_get_width(root);
  const int height = gdk_window_get_height(root);
  if (width <= 0 || height <= 0) return {};
  GdkPixbuf* pixbuf = gdk_pixbuf_get_from_window(root, 0, 0, width, height);
  gfx::Bitmap screen = BitmapFromPixbuf(pixbuf);
  // The caller owns the returned pixbuf; screen already holds its own copy of the pixels.
  if (pixbuf != nullptr) g_object_unref(pixbuf);
  return screen;
}

}  // namespace vorn::gtk
