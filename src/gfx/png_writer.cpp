#include "gfx/png_writer.h"

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vorn::gfx {

base::Result<void> WritePng(const std::string& path, const Bitmap& bmp) {
  if (bmp.empty()) return base::Fail("empty bitmap");

  // libpng's simplified interface reports errors through its return value instead of
  // longjmp, which keeps C++ objects on this stack safe.
  std::vector<std::uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(bmp.width()) * bmp.height() * 3);
  for (Color c : bmp.Pixels()) {
    rgb.push_back(Red(c));
    rgb.push_back(Green(c));
    rgb.push_back(Blue(c));
  }

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(bmp.width());
  image.height = static_cast<png_uint_32>(bmp.height());
  image.format = PNG_FORMAT_RGB;
  const png_int_32 row_stride = bmp.width() * 3;
  if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), row_stride, nullptr)) {
    std::string message = "cannot write PNG ";
    message += path;
    if (image.message[0] != '\0') {
      message += ": ";
      message += image.message;
    }
    png_image_free(&image);
    return base::Fail(message);
  }
  return {};
}

}  // namespace vorn::gfx
