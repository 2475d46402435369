#include "gfx/bmp.h"

#include <algorithm>
#include <array>
#include <bit>
#include <filesystem>
#include <fstream>
#include <new>
#include <system_error>
#include <utility>

#include "base/bytes.h"

namespace vorn::gfx {
namespace {

// Compression codes of the info header.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::uint32_t kBiAlphaBitfields = 6;

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;
constexpr std::size_t kCoreHeaderSize = 12;
constexpr std::size_t kOs2InfoHeaderSize = 64;

using base::Fail;

using Bytes = base::ByteReader;

// One colour channel of a bit-field pixel: the masked bits, shifted down and scaled to
// 0..255 with rounding. Masks need not be contiguous; the channel's range is taken from
// the highest mask bit, so odd masks give odd colours but never a fault.
class Channel {
 public:
  Channel() = default;
  explicit Channel(std::uint32_t mask) : mask_(mask) {
    if (mask != 0) {
      shift_ = std::countr_zero(mask);
      max_ = (std::uint64_t{1} << std::bit_width(mask >> shift_)) - 1;
    }
  }
  std::uint8_t Get(std::uint32_t pixel) const {
    if (max_ == 0) return 0;
    const std::uint64_t value = (pixel & mask_) >> shift_;
    return static_cast<std::uint8_t>((value * 255 + max_ / 2) / max_);
  }

 private:
  std::uint32_t mask_ = 0;
  int shift_ = 0;
  std::uint64_t max_ = 0;
};

struct Masks {
  Channel red;
  Channel green;
  Channel blue;

  Color Decode(std::uint32_t pixel) const {
    return Rgb(red.Get(pixel), green.Get(pixel), blue.Get(pixel));
  }
};

// Everything the decoders need, taken from the headers and checked.
struct Layout {
  int width = 0;
  int height = 0;  // always positive
  bool top_down = false;
  int bpp = 0;
  std::uint32_t compression = kBiRgb;
  std::uint64_t pixel_offset = 0;
  Masks masks;
  // Palette indexes map through all 256 entries; those beyond the file's colour table
  // are black.
  std::array<Color, 256> lookup{};
};

// Where row r of the file (0 = first stored) goes in the top-down bitmap.
int TargetRow(const Layout& layout, std::int64_t r) {
  return static_cast<int>(layout.top_down ? r : layout.height - 1 - r);
}

std::string DecodeUncompressed(const Bytes& file, const Layout& layout, Bitmap& out) {
  const std::int64_t width = layout.width;
  const std::int64_t row_bits = width * layout.bpp;
  const std::int64_t stride = (row_bits + 31) / 32 * 4;
  const std::int64_t row_bytes = (row_bits + 7) / 8;
  // The last row's padding may be missing: some writers leave it out.
  const std::int64_t needed = stride * (layout.height - 1) + row_bytes;
  if (!file.Has(layout.pixel_offset, static_cast<std::uint64_t>(needed))) return "file truncated";

  for (std::int64_t r = 0; r < layout.height; ++r) {
    const std::uint8_t* src = file.At(static_cast<std::size_t>(layout.pixel_offset + r * stride));
    Color* dst = out.Row(TargetRow(layout, r));
    switch (layout.bpp) {
      case 1:
        for (std::int64_t x = 0; x < width; ++x) {
          dst[x] = layout.lookup[(src[x >> 3] >> (7 - (x & 7))) & 1];
        }
        break;
      case 4:
        for (std::int64_t x = 0; x < width; ++x) {
          dst[x] = layout.lookup[(src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F];
        }
        break;
      case 8:
        for (std::int64_t x = 0; x < width; ++x) dst[x] = layout.lookup[src[x]];
        break;
      case 16:
        for (std::int64_t x = 0; x < width; ++x) {
          dst[x] = layout.masks.Decode(base::LoadLe16(src + 2 * x));
        }
        break;
      case 24:
        for (std::int64_t x = 0; x < width; ++x) {
          dst[x] = Rgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
        }
        break;
      case 32:
        for (std::int64_t x = 0; x < width; ++x) {
          dst[x] = layout.masks.Decode(base::LoadLe32(src + 4 * x));
        }
        break;
      default:
        return "unsupported bit depth " + std::to_string(layout.bpp);
    }
  }
  return {};
}

// RLE8 and RLE4. Rows are counted from the bottom. Every command consumes at least two
// bytes, so the loop ends with the data; every write is checked against the image.
std::string DecodeRle(const Bytes& file, const Layout& layout, Bitmap& out) {
  const bool rle4 = layout.compression == kBiRle4;
  const std::int64_t width = layout.width;
  const std::int64_t height = layout.height;
  std::int64_t x = 0;
  std::int64_t y = 0;  // row from the bottom; height means every row is finished
  std::uint64_t pos = layout.pixel_offset;

  // Writes count pixels from the current position, cut at the right edge.
  auto write_pixels = [&](int count, auto index_of) {
    Color* row = out.Row(static_cast<int>(height - 1 - y));
    for (int i = 0; i < count && x < width; ++i, ++x) row[x] = layout.lookup[index_of(i)];
  };

  for (;;) {
    if (!file.Has(pos, 2)) {
      // Data that ends once every row is finished lacks only its end-of-bitmap mark.
      if (y >= height) return {};
      return "file truncated";
    }
    const std::uint8_t first = file.U8(static_cast<std::size_t>(pos));
    const std::uint8_t second = file.U8(static_cast<std::size_t>(pos + 1));
    pos += 2;

    if (first != 0) {  // a run of one index (RLE8) or of two alternating ones (RLE4)
      if (y >= height) return "RLE data past the end of the image";
      if (rle4) {
        write_pixels(first, [&](int i) { return (i & 1) ? (second & 0x0F) : (second >> 4); });
      } else {
        write_pixels(first, [&](int) { return second; });
      }
      continue;
    }

    switch (second) {
      case 0:  // end of line
        x = 0;
        y = std::min(y + 1, height);
        break;
      case 1:  // end of bitmap
        return {};
      case 2: {  // delta: move right and up
        if (!file.Has(pos, 2)) return "file truncated";
        const std::int64_t dx = file.U8(static_cast<std::size_t>(pos));
        const std::int64_t dy = file.U8(static_cast<std::size_t>(pos + 1));
        pos += 2;
        if (x + dx > width || y + dy > height) return "RLE delta past the end of the image";
        x += dx;
        y += dy;
        break;
      }
      default: {  // absolute run of `second` indexes, padded to a 16-bit boundary
        const int count = second;
        const std::uint64_t bytes = rle4 ? (count + 1) / 2 : count;
        if (!file.Has(pos, bytes)) return "file truncated";
        if (y >= height) return "RLE data past the end of the image";
        const std::uint8_t* src = file.At(static_cast<std::size_t>(pos));
        if (rle4) {
          write_pixels(count, [&](int i) { return (src[i >> 1] >> ((i & 1) ? 0 : 4)) & 0x0F; });
        } else {
          write_pixels(count, [&](int i) { return src[i]; });
        }
        // A missing pad byte at the very end of the file is harmless.
        pos = std::min<std::uint64_t>(pos + bytes + (bytes & 1), file.size());
        break;
      }
    }
  }
}

bool KnownHeaderSize(std::uint32_t size) {
  switch (size) {
    case 12:   // OS/2 1.x BITMAPCOREHEADER
    case 40:   // BITMAPINFOHEADER
    case 52:   // with RGB masks
    case 56:   // with RGBA masks
    case 64:   // OS/2 2.x
    case 108:  // BITMAPV4HEADER
    case 124:  // BITMAPV5HEADER
      return true;
    default:
      return false;
  }
}

BmpReadResult Decode(std::span<const std::uint8_t> data) {
  const Bytes file(data);
  if (file.size() == 0) return Fail("empty file");
  if (file.size() < 2 || file.U8(0) != 'B' || file.U8(1) != 'M') return Fail("not a BMP file");
  if (!file.Has(0, kFileHeaderSize + 4)) return Fail("file truncated");

  const std::uint32_t header_size = file.U32(kFileHeaderSize);
  if (!KnownHeaderSize(header_size)) {
    return Fail("unsupported header size " + std::to_string(header_size));
  }
  if (!file.Has(kFileHeaderSize, header_size)) return Fail("file truncated");
  const std::size_t h = kFileHeaderSize;  // start of the info header

  Layout layout;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint32_t colors_used = 0;
  std::size_t palette_entry = 4;
  if (header_size == kCoreHeaderSize) {
    width = file.U16(h + 4);
    height = file.U16(h + 6);
    layout.bpp = file.U16(h + 10);
    palette_entry = 3;
  } else {
    width = file.I32(h + 4);
    height = file.I32(h + 8);
    layout.bpp = file.U16(h + 14);
    layout.compression = file.U32(h + 16);
    colors_used = file.U32(h + 32);
  }

  if (width <= 0) return Fail("invalid width " + std::to_string(width));
  if (height == 0) return Fail("invalid height 0");
  layout.top_down = height < 0;
  if (height < 0) height = -height;  // 64-bit, so even INT32_MIN turns positive
  if (width > kMaxBmpSide || height > kMaxBmpSide || width * height > kMaxBmpPixels) {
    return Fail("image too large");
  }
  layout.width = static_cast<int>(width);
  layout.height = static_cast<int>(height);

  switch (layout.bpp) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
      break;
    default:
      return Fail("unsupported bit depth " + std::to_string(layout.bpp));
  }

  const std::uint32_t compression = layout.compression;
  const bool bitfields = compression == kBiBitfields || compression == kBiAlphaBitfields;
  // OS/2 2.x gives 3 and 4 other meanings (Huffman, RLE24); neither is supported.
  if (compression == kBiRgb) {
    // every depth
  } else if (compression == kBiRle8) {
    if (layout.bpp != 8) return Fail("RLE8 needs 8 bits per pixel");
  } else if (compression == kBiRle4) {
    if (layout.bpp != 4) return Fail("RLE4 needs 4 bits per pixel");
  } else if (bitfields && header_size != kOs2InfoHeaderSize) {
    if (layout.bpp != 16 && layout.bpp != 32)
      return Fail("bit fields need 16 or 32 bits per pixel");
  } else {
    return Fail("unsupported compression " + std::to_string(compression));
  }
  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  if (rle && layout.top_down) return Fail("RLE picture must be bottom-up");

  // Colour masks: in the header from 52 bytes on, else right after a 40-byte header.
  std::uint64_t headers_end = kFileHeaderSize + header_size;
  if (bitfields) {
    std::size_t mask_at = h + kInfoHeaderSize;
    if (header_size == kInfoHeaderSize) {
      const std::uint64_t mask_bytes = compression == kBiAlphaBitfields ? 16 : 12;
      if (!file.Has(headers_end, mask_bytes)) return Fail("file truncated");
      headers_end += mask_bytes;
    }
    std::uint32_t red = file.U32(mask_at);
    std::uint32_t green = file.U32(mask_at + 4);
    std::uint32_t blue = file.U32(mask_at + 8);
    if ((red | green | blue) == 0) {
      // Some writers leave the masks empty; a wholly black picture helps nobody, so
      // such a file gets the masks of BI_RGB at its depth.
      red = layout.bpp == 16 ? 0x7C00 : 0x00FF0000;
      green = layout.bpp == 16 ? 0x03E0 : 0x0000FF00;
      blue = layout.bpp == 16 ? 0x001F : 0x000000FF;
    }
    layout.masks = {Channel(red), Channel(green), Channel(blue)};
  } else if (layout.bpp == 16) {
    layout.masks = {Channel(0x7C00), Channel(0x03E0), Channel(0x001F)};
  } else if (layout.bpp == 32) {
    layout.masks = {Channel(0x00FF0000), Channel(0x0000FF00), Channel(0x000000FF)};
  }

  layout.pixel_offset = file.U32(10);
  if (layout.pixel_offset < headers_end || layout.pixel_offset > file.size()) {
    return Fail("pixel data offset out of range");
  }

  BmpImage image;
  if (layout.bpp <= 8) {
    const std::uint32_t max_colors = 1u << layout.bpp;
    std::uint64_t count = colors_used == 0 ? max_colors : std::min(colors_used, max_colors);
    // The colour table lies between the headers and the pixels; a table that claims more
    // entries than fit there is cut to what fits.
    count = std::min<std::uint64_t>(count, (layout.pixel_offset - headers_end) / palette_entry);
    if (count == 0) return Fail("palette missing");
    image.palette.reserve(count);
    for (std::uint64_t i = 0; i < count; ++i) {
      const std::size_t at = static_cast<std::size_t>(headers_end + i * palette_entry);
      const Color c = Rgb(file.U8(at + 2), file.U8(at + 1), file.U8(at));
      image.palette.push_back(c);
      layout.lookup[i] = c;
    }
  }

  image.bits_per_pixel = layout.bpp;
  image.bitmap = Bitmap(layout.width, layout.height, kBlack);
  const std::string error =
      rle ? DecodeRle(file, layout, image.bitmap) : DecodeUncompressed(file, layout, image.bitmap);
  if (!error.empty()) return Fail(error);
  return image;
}

}  // namespace

BmpReadResult ReadBmp(std::span<const std::uint8_t> file) {
  try {
    return Decode(file);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

BmpReadResult ReadBmpFile(const std::string& path) {
  try {
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) return Fail("cannot open file");
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail("cannot open file");
    const auto hint = std::filesystem::file_size(path, ec);
    std::vector<std::uint8_t> bytes;
    if (!ec && hint <= static_cast<std::uintmax_t>(kMaxBmpFileBytes)) {
      bytes.reserve(static_cast<std::size_t>(hint));
    }
    // Read in pieces rather than trusting the size: the file may change or be a device.
    std::vector<char> chunk(1 << 16);
    for (;;) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      const std::streamsize got = in.gcount();
      if (got <= 0) break;
      if (static_cast<std::int64_t>(bytes.size()) + got > kMaxBmpFileBytes) {
        return Fail("file too large");
      }
      bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + got);
    }
    if (in.bad()) return Fail("cannot read file");
    return ReadBmp(bytes);
  } catch (const std::bad_alloc&) {
    return Fail("out of memory");
  }
}

}  // namespace vorn::gfx
