#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "gfx/bitmap.h"
#include "gfx/color.h"

namespace vorn::gfx {

// Limits on what the reader accepts. A user's background picture is untrusted, so a
// header that asks for more than this is refused before anything is allocated.
inline constexpr int kMaxBmpSide = 16384;
inline constexpr std::int64_t kMaxBmpPixels = std::int64_t{64} * 1024 * 1024;  // 64 megapixels
// ReadBmpFile refuses files larger than this: no valid picture within the limits above
// comes near it.
inline constexpr std::int64_t kMaxBmpFileBytes = std::int64_t{512} * 1024 * 1024;

struct BmpImage {
  Bitmap bitmap;               // the picture in 32 bits, top row first, alpha dropped
  int bits_per_pixel = 0;      // as stored in the file: 1, 4, 8, 16, 24 or 32
  std::vector<Color> palette;  // the file's colour table (empty above 8 bits per pixel)
};

// The picture, or a short English reason why there is none, e.g. "file truncated".
using BmpReadResult = base::Result<BmpImage>;

// Decodes a Windows or OS/2 bitmap file held in memory.
//
// Accepted: the OS/2 core header (12 bytes), the OS/2 2.x header (64), the Windows
// headers of 40, 52, 56, 108 (V4) and 124 (V5) bytes; 1, 4, 8, 16, 24 and 32 bits per
// pixel; BI_RGB, BI_RLE8, BI_RLE4, BI_BITFIELDS and BI_ALPHABITFIELDS; bottom-up and
// top-down rows (RLE only bottom-up). 16-bit BI_RGB is 5-5-5. Channels of bit fields are
// scaled to 0..255 with rounding; alpha is ignored.
//
// What the reader does with damaged data that it can still show safely:
// - The file's own size fields (bfSize, biSizeImage) are ignored; the real length counts.
// - A palette index beyond the colour table gives a black pixel, as does every pixel
//   that an RLE picture never writes (RLE skips with delta and end-of-line).
// - An RLE run that goes past the right edge of a row is cut at the edge.
// - A colour table longer than the room before the pixel data is cut to that room.
// - Bit fields whose three colour masks are all zero are read like BI_RGB.
// - The padding of the last row may be missing.
// Everything else that is wrong gives a failed result and a reason.
BmpReadResult ReadBmp(std::span<const std::uint8_t> file);

// Reads the whole file at path (at most kMaxBmpFileBytes) and decodes it with ReadBmp.
BmpReadResult ReadBmpFile(const std::string& path);

}  // namespace vorn::gfx
