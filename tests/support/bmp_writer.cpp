/*
 * Builds BMP files in memory, 8-bit with a palette or 32-bit without, and saves bytes to disk.
 * Both builders check the size first, take the headers from one shared helper and then append the
 * pixels, bottom row first. The headers state the offset and length of the pixels before any
 * exist, so each builder must append exactly the bytes it announced.
 */
#include "support/bmp_writer.h"

#include <fstream>

#include "base/bytes.h"
#include "gfx/bmp.h"

namespace vorn::gfx {
namespace {

using base::PutLe16;
using base::PutLe32;

constexpr std::uint32_t kBiRgb = 0;
constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
// 72 dots per inch, what most writers store; readers ignore it.
constexpr std::uint32_t kPixelsPerMetre = 2835;

// The sides are checked before the area, and the product is taken in 64 bits so that it cannot
// overflow int.
bool WritableSize(int width, int height) {
  return width > 0 && height > 0 && width <= kMaxBmpSide && height <= kMaxBmpSide &&
         std::int64_t{width} * height <= kMaxBmpPixels;
}

// File header and 40-byte info header of an uncompressed bottom-up picture.
std::vector<std::uint8_t> Headers(int width, int height, int bpp, std::uint32_t colors,
                                  std::uint32_t image_bytes) {
  // Pixels follow the headers and four bytes per palette entry: 14 + 40 + 4 * 256 = 1078 for a
  // full palette, 54 for none.
  const std::uint32_t offset =
      static_cast<std::uint32_t>(kFileHeaderSize + kInfoHeaderSize + 4 * colors);
  std::vector<std::uint8_t> out;
  out.reserve(offset + image_bytes);
  out.push_back('B');
  out.push_back('M');
  PutLe32(out, offset + image_bytes);  // bfSize
  PutLe32(out, 0);                     // reserved
  PutLe32(out, offset);                // bfOffBits
  PutLe32(out, static_cast<std::uint32_t>(kInfoHeaderSize));
  PutLe32(out, static_cast<std::uint32_t>(width));
  // A positive height marks the rows as stored bottom-up.
  PutLe32(out, static_cast<std::uint32_t>(height));
  PutLe16(out, 1);  // planes
  PutLe16(out, static_cast<std::uint16_t>(bpp));
  PutLe32(out, kBiRgb);
  PutLe32(out, image_bytes);
  PutLe32(out, kPixelsPerMetre);
  PutLe32(out, kPixelsPerMetre);
  PutLe32(out, colors);  // biClrUsed
  PutLe32(out, 0);       // biClrImportant: all
  return out;
}

}  // namespace

std::vector<std::uint8_t> WriteBmp8(int width, int height, std::span<const std::uint8_t> indexes,
                                    std::span<const Color> palette) {
  if (!WritableSize(width, height) || palette.empty() || palette.size() > 256 ||
      indexes.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    return {};
  }
  // BMP rows are padded to a multiple of four bytes: a width of 5 gives (5 + 3) & ~3 = 8.
  const std::size_t stride = (static_cast<std::size_t>(width) + 3) & ~std::size_t{3};
  std::vector<std::uint8_t> out =
      Headers(width, height, 8, static_cast<std::uint32_t>(palette.size()),
              static_cast<std::uint32_t>(stride * height));
  for (Color c : palette) {
    out.push_back(Blue(c));
    out.push_back(Green(c));
    out.push_back(Red(c));
    out.push_back(0);
  }
  for (int y = height - 1; y >= 0; --y) {
    const auto row = indexes.subspan(static_cast<std::size_t>(y) * width, width);
    out.insert(out.end(), row.begin(), row.end());
    // Adds the row's padding, nothing when the width is already a multiple of four.
    out.resize(out.size() + stride - width, 0);
  }
  return out;
}

std::vector<std::uint8_t> WriteBmp32(const Bitmap& bitmap) {
  if (!WritableSize(bitmap.width(), bitmap.height())) return {};
  // Four bytes a pixel keep every row aligned, so no padding is needed here.
  const std::size_t stride = static_cast<std::size_t>(bitmap.width()) * 4;
  std::vector<std::uint8_t> out = Headers(bitmap.width(), bitmap.height(), 32, 0,
                                          static_cast<std::uint32_t>(stride * bitmap.height()));
  for (int y = bitmap.height() - 1; y >= 0; --y) {
    const Color* row = bitmap.Row(y);
    for (int x = 0; x < bitmap.width(); ++x) {
      out.push_back(Blue(row[x]));
      out.push_back(Green(row[x]));
      out.push_back(Red(row[x]));
      out.push_back(0);
    }
  }
  return out;
}

bool WriteBinaryFile(const std::string& path, std::span<const std::uint8_t> bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a write that fails only then still shows in the state returned
  // below.
  out.close();
  return static_cast<bool>(out);
}

}  // namespace vorn::gfx
