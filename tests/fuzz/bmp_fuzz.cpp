// Feeds arbitrary bytes to the BMP reader. Beyond "no crash, no sanitizer report", every
// picture it accepts must be consistent and survive a round trip through the 32-bit writer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx/bmp.h"
#include "support/bmp_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace vorn::gfx;
  const BmpReadResult result = ReadBmp(std::span<const std::uint8_t>(data, size));
  if (!result.ok()) {
    if (result.error().empty() || !result.value().bitmap.empty()) std::abort();
    return 0;
  }
  const BmpImage& image = result.value();
  const Bitmap& b = image.bitmap;
  if (b.empty() || b.width() > kMaxBmpSide || b.height() > kMaxBmpSide) std::abort();
  if (b.Pixels().size() != static_cast<std::size_t>(b.width()) * b.height()) std::abort();
  for (Color c : b.Pixels()) {
    if (c > 0xFFFFFF) std::abort();  // the top byte is always zero
  }
  if (image.bits_per_pixel <= 8) {
    if (image.palette.empty() || image.palette.size() > (1u << image.bits_per_pixel)) std::abort();
  } else if (!image.palette.empty()) {
    std::abort();
  }
  // Round trip, for pictures small enough to keep the fuzzer fast.
  if (static_cast<std::int64_t>(b.width()) * b.height() <= 1 << 20) {
    const BmpReadResult again = ReadBmp(WriteBmp32(b));
    if (!again.ok() || !(again.value().bitmap == b)) std::abort();
  }
  return 0;
}
