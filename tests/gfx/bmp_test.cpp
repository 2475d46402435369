/*
 * Tests the BMP reader on files made in memory and on fixture files, and the BMP writers by
 * reading their output back. For a file in memory, a Spec names the header fields, PackRows turns
 * pixel values into padded rows, and Build lays out headers, masks, palette and pixels for
 * ReadBmp. Expected pictures are drawn pixel by pixel, mostly from the one table kIndexes, so a
 * test can compare whole bitmaps. Run-length and damaged files come mainly from the fixture folder
 * through ReadFixture.
 */
#include "gfx/bmp.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/bmp_writer.h"

namespace vorn::gfx {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr Color kGray = Rgb(128, 128, 128);
constexpr Color kWhite = Rgb(255, 255, 255);
constexpr Color kBlue = Rgb(0, 0, 255);
constexpr Color kCyan = Rgb(0, 255, 255);
constexpr Color kMagenta = Rgb(255, 0, 255);

// The test picture, 5 x 3 so that every depth has row padding, in eight colours that
// every depth (down to 4 bits per channel) holds exactly. Index 0 is black.
const std::vector<Color> kPalette8 = {kBlack, kRed, kLime, kBlue, kWhite, kYellow, kCyan, kMagenta};
constexpr int kW = 5;
constexpr int kH = 3;
// Indexed [y][x] with the top row first. The values count on modulo 8 from row to row, so all
// three rows differ and Picture() read upside down would not compare equal.
constexpr int kIndexes[kH][kW] = {{1, 2, 3, 4, 5}, {6, 7, 0, 1, 2}, {3, 4, 5, 6, 7}};

// The width comes from the first row, so there must be at least one row, and no row may be shorter
// than the first.
Bitmap FromRows(const std::vector<std::vector<Color>>& rows) {
  Bitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
  for (int y = 0; y < b.height(); ++y) {
    for (int x = 0; x < b.width(); ++x) b.SetPixel(x, y, rows[y][x]);
  }
  return b;
}

Bitmap Picture() {
  Bitmap b(kW, kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) b.SetPixel(x, y, kPalette8[kIndexes[y][x]]);
  }
  return b;
}

// The two-colour version for 1 bit per pixel: red for even indexes, blue for odd ones.
const std::vector<Color> kPalette1 = {kRed, kBlue};
Bitmap Picture1() {
  Bitmap b(kW, kH);
  for (int y = 0; y < kH; ++y) {
    // The lowest bit of the index picks the colour: the top row 1 2 3 4 5 becomes blue, red, blue,
    // red, blue.
    for (int x = 0; x < kW; ++x) b.SetPixel(x, y, kPalette1[kIndexes[y][x] & 1]);
  }
  return b;
}

// ---- A small BMP writer of the test's own, for the variants the program never writes.

void Put16(Bytes& out, std::uint32_t v) {
  // The cast keeps the lowest byte only, so a wider value passed to Put16 loses everything above
  // 16 bits.
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Packs rows of values (top row first) into file rows: palette indexes for 1, 4 and 8
// bits, the pixel value for 16 and 32 bits, 0x00RRGGBB for 24 bits.
Bytes PackRows(const std::vector<std::vector<std::uint32_t>>& rows, int bpp, bool top_down) {
  Bytes out;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // A bottom-up file starts with the last row of the picture: of three rows, i = 0 takes
    // rows[2].
    const auto& row = rows[top_down ? i : rows.size() - 1 - i];
    Bytes data;
    if (bpp < 8) {
      const int per_byte = 8 / bpp;
      for (std::size_t x = 0; x < row.size(); ++x) {
        if (x % per_byte == 0) data.push_back(0);
        // The leftmost pixel sits in the highest bits: at 4 bits the shifts are 4 and 0, at 1 bit
        // they run from 7 to 0. A value must fit in bpp bits, or it would spill into the pixel to
        // its left.
        data.back() |= static_cast<std::uint8_t>(row[x] << (8 - bpp * (x % per_byte + 1)));
      }
    } else {
      for (std::uint32_t v : row) {
        // Low byte first, so a 24-bit value 0x00RRGGBB lands in the file as blue, green, red.
        for (int k = 0; k < bpp / 8; ++k) data.push_back(static_cast<std::uint8_t>(v >> (8 * k)));
      }
    }
    // Each row is filled with zeros to a multiple of four bytes: 5 become 8, 15 become 16, and 20
    // stay 20.
    data.resize((data.size() + 3) / 4 * 4, 0);
    out.insert(out.end(), data.begin(), data.end());
  }
  return out;
}

// The defaults describe an uncompressed 8-bit picture of the test size. Build doesn't check that
// the fields agree, which lets a test describe a file that contradicts itself. Designated
// initialisers must name the fields in this order.
struct Spec {
  std::uint32_t header_size = 40;  // 12, 40, 56, 64, 108 or 124
  int width = kW;
  int height = kH;  // negative: top-down
  int bpp = 8;
  std::uint32_t compression = 0;
  std::uint32_t colors_used = 0;
  std::vector<std::uint32_t> masks = {};  // after a 40-byte header, else inside the header
  std::vector<Color> palette = {};
  Bytes pixels = {};
};

// Lays out the file as 14 bytes of file header, the info header, any masks outside it, the palette
// and the pixels. `info` and `extra` are built first because the pixel offset depends on their
// lengths.
Bytes Build(const Spec& s) {
  Bytes info;
  Put32(info, s.header_size);
  // The 12-byte header has 16-bit sides and no fields for compression, colour count or masks, so
  // those parts of the Spec have no effect on it.
  if (s.header_size == 12) {
    Put16(info, static_cast<std::uint32_t>(s.width));
    Put16(info, static_cast<std::uint32_t>(s.height));
    Put16(info, 1);
    Put16(info, s.bpp);
  } else {
    Put32(info, static_cast<std::uint32_t>(s.width));
    // A negative height goes out in two's complement, -3 as 0xFFFFFFFD, which is how a top-down
    // picture is marked.
    Put32(info, static_cast<std::uint32_t>(s.height));
    Put16(info, 1);
    Put16(info, s.bpp);
    Put32(info, s.compression);
    Put32(info, 0xDEADBEEF);  // biSizeImage: the reader must not need it
    Put32(info, 2835);
    Put32(info, 2835);
    Put32(info, s.colors_used);
    Put32(info, 0);
    // Longer headers hold the masks themselves, from offset 40 on. The 64-byte OS/2 header has
    // other fields there, so it gets zeros instead.
    if (s.header_size > 40 && s.header_size != 64) {
      for (std::uint32_t m : s.masks) Put32(info, m);
    }
    // Fills up to the size the header declares: a 56-byte header with three masks has 52 bytes at
    // this point and gains 4 zeros.
    info.resize(s.header_size, 0);
  }
  Bytes extra;
  // With a 40-byte header the masks stand between header and palette, so they also push the pixel
  // offset back.
  if (s.header_size == 40) {
    for (std::uint32_t m : s.masks) Put32(extra, m);
  }
  for (Color c : s.palette) {
    extra.push_back(Blue(c));
    extra.push_back(Green(c));
    extra.push_back(Red(c));
    // Palette entries take four bytes, the last unused, except after the 12-byte header, where
    // they take three.
    if (s.header_size != 12) extra.push_back(0);
  }
  // The pixels follow directly: a 40-byte header with eight palette entries gives 14 + 40 + 32 =
  // 86.
  const std::uint32_t offset = static_cast<std::uint32_t>(14 + info.size() + extra.size());
  Bytes out = {'B', 'M'};
  Put32(out, 0);  // bfSize: the reader must not need it either
  Put32(out, 0);
  Put32(out, offset);
  out.insert(out.end(), info.begin(), info.end());
  out.insert(out.end(), extra.begin(), extra.end());
  out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  return out;
}

Bytes ReadFixture(const std::string& name) {
  std::ifstream in(std::string(VORN_TEST_DATA_DIR) + "/bmp/" + name, std::ios::binary);
  // An ASSERT can't be used in a function that returns a value. A missing fixture is therefore
  // recorded as a failure here and the caller goes on with empty bytes.
  EXPECT_TRUE(in) << name;
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// ---- Every depth and header, bottom-up and top-down.

struct DepthCase {
  const char* name;
  std::uint32_t header_size;
  int bpp;
  std::uint32_t compression;
  std::vector<std::uint32_t> masks;
  // The stored value of the pixel with palette index i and colour c.
  std::function<std::uint32_t(int i, Color c)> value;
  bool two_colours = false;  // the 1-bit picture
  // Written to the file and also expected back from the reader; it stays empty for depths without
  // a palette.
  std::vector<Color> palette = {};
  std::uint32_t colors_used = 0;
};

// Keeps the top bits of each channel and moves them into place: 255 in 5 bits is 31. No channel
// may have more than 8 bits, or the right shift would be negative.
std::uint32_t Scale(Color c, int shift_r, int bits_r, int shift_g, int bits_g, int shift_b,
                    int bits_b) {
  auto part = [](std::uint8_t v, int shift, int bits) {
    return static_cast<std::uint32_t>(v >> (8 - bits)) << shift;
  };
  return part(Red(c), shift_r, bits_r) | part(Green(c), shift_g, bits_g) |
         part(Blue(c), shift_b, bits_b);
}

std::vector<Color> Palette256() {
  std::vector<Color> p = kPalette8;
  // The 248 entries behind the picture's own are a colour it doesn't contain, so a pixel read with
  // a wrong high index shows up.
  p.resize(256, Rgb(9, 9, 9));
  return p;
}

// One entry for each way of storing the picture. Its channels are only 0 or 255, which survive the
// cut to 4, 5 or 6 bits and back, so all entries but the 1-bit one can share one expected bitmap.
std::vector<DepthCase> DepthCases() {
  auto index = [](int i, Color) { return static_cast<std::uint32_t>(i); };
  return {
      {"1bit", 40, 1, 0, {}, [](int i, Color) { return std::uint32_t(i & 1); }, true, kPalette1},
      // 4 bits with a short palette: biClrUsed 8.
      {"4bit_short_palette", 40, 4, 0, {}, index, false, kPalette8, 8},
      {"8bit_full_palette", 40, 8, 0, {}, index, false, Palette256()},
      {"16bit_rgb_is_555", 40, 16, 0, {}, [](int, Color c) { return Scale(c, 10, 5, 5, 5, 0, 5); }},
      {"16bit_bitfields_565",
       40,
       16,
       3,
       {0xF800, 0x07E0, 0x001F},
       [](int, Color c) { return Scale(c, 11, 5, 5, 6, 0, 5); }},
      // Alpha bits on top that no mask claims.
      {"16bit_bitfields_4444",
       40,
       16,
       3,
       {0x0F00, 0x00F0, 0x000F},
       [](int, Color c) { return 0xF000 | Scale(c, 8, 4, 4, 4, 0, 4); }},
      {"16bit_v5_565",
       124,
       16,
       3,
       {0xF800, 0x07E0, 0x001F, 0},
       [](int, Color c) { return Scale(c, 11, 5, 5, 6, 0, 5); }},
      {"24bit", 40, 24, 0, {}, [](int, Color c) { return std::uint32_t{c}; }},
      // The fourth byte of 32-bit BI_RGB is unused, whatever it holds.
      {"32bit_rgb", 40, 32, 0, {}, [](int, Color c) { return 0xAB000000 | c; }},
      {"32bit_bitfields_101010",
       40,
       32,
       3,
       {0x3FF00000, 0x000FFC00, 0x000003FF},
       [](int, Color c) {
         // Ten bits are more than Scale can make from an 8-bit channel. Since channels here are 0
         // or 255, full scale is 1023 and nothing in between is needed.
         auto ten = [](std::uint8_t v) { return v ? 1023u : 0u; };
         return (ten(Red(c)) << 20) | (ten(Green(c)) << 10) | ten(Blue(c));
       }},
      {"32bit_v4_rgba",
       108,
       32,
       3,
       {0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF},
       [](int, Color c) { return (std::uint32_t{c} << 8) | 0x7F; }},
      // BI_ALPHABITFIELDS: four masks after a 40-byte header, here in BGRA byte order.
      {"32bit_alphabitfields",
       40,
       32,
       6,
       {0x0000FF00, 0x00FF0000, 0xFF000000, 0x000000FF},
       [](int, Color c) {
         // Red is stored as 0x0000FF33. The low byte 0x33 belongs to the fourth mask and must not
         // leak into the colour.
         return (std::uint32_t{Blue(c)} << 24) | (std::uint32_t{Green(c)} << 16) |
                (std::uint32_t{Red(c)} << 8) | 0x33;
       }},
      {"8bit_os2_v2_header", 64, 8, 0, {}, index, false, kPalette8, 8},
  };
}

TEST(ReadBmp, DecodesEveryDepthBottomUpAndTopDown) {
  for (const DepthCase& c : DepthCases()) {
    for (bool top_down : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (top_down ? " top-down" : " bottom-up"));
      // Filled with the top row first for both directions; PackRows and the sign of the height
      // then have to agree on the order in the file.
      std::vector<std::vector<std::uint32_t>> rows(kH);
      for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
          const int i = kIndexes[y][x];
          rows[y].push_back(c.value(i, kPalette8[i]));
        }
      }
      Spec spec{.header_size = c.header_size,
                .height = top_down ? -kH : kH,
                .bpp = c.bpp,
                .compression = c.compression,
                .colors_used = c.colors_used,
                .masks = c.masks,
                .palette = c.palette,
                .pixels = PackRows(rows, c.bpp, top_down)};
      const BmpReadResult r = ReadBmp(Build(spec));
      ASSERT_TRUE(r.ok()) << r.error();
      EXPECT_EQ(r.value().bits_per_pixel, c.bpp);
      // The same bitmap is expected for both directions, as the reader has to undo the row order.
      EXPECT_EQ(r.value().bitmap, c.two_colours ? Picture1() : Picture());
      EXPECT_EQ(r.value().palette, c.palette);
    }
  }
}

TEST(ReadBmp, Os2CoreHeaderWithThreeBytePaletteCutAtPixelOffset) {
  // The core header has no colour count: the table is as long as the room before the pixels.
  std::vector<std::vector<std::uint32_t>> rows(kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) rows[y].push_back(static_cast<std::uint32_t>(kIndexes[y][x]));
  }
  // Eight entries of three bytes put the pixels at 14 + 12 + 24 = 50, and (50 - 26) / 3 leads back
  // to the eight entries expected below.
  const Spec spec{
      .header_size = 12, .bpp = 8, .palette = kPalette8, .pixels = PackRows(rows, 8, false)};
  const BmpReadResult r = ReadBmp(Build(spec));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().palette, kPalette8);
  EXPECT_EQ(r.value().bitmap, Picture());
}

TEST(ReadBmp, Os2CoreHeader24Bit) {
  std::vector<std::vector<std::uint32_t>> rows(kH);
  for (int y = 0; y < kH; ++y) {
    for (int x = 0; x < kW; ++x) rows[y].push_back(kPalette8[kIndexes[y][x]]);
  }
  const BmpReadResult r =
      ReadBmp(Build({.header_size = 12, .bpp = 24, .pixels = PackRows(rows, 24, false)}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().bitmap, Picture());
  // At 24 bits the pixels hold the colours themselves, so no bytes before them may be taken for a
  // palette.
  EXPECT_TRUE(r.value().palette.empty());
}

TEST(ReadBmp, BitFieldChannelsAreScaledWithRounding) {
  // 5-6-5: red 16 of 31, green 32 of 63, blue 1 of 31.
  const std::uint32_t pixel = (16u << 11) | (32u << 5) | 1u;
  const BmpReadResult r = ReadBmp(Build({.width = 1,
                                         .height = 1,
                                         .bpp = 16,
                                         .compression = 3,
                                         .masks = {0xF800, 0x07E0, 0x001F},
                                         .pixels = PackRows({{pixel}}, 16, false)}));
  ASSERT_TRUE(r.ok()) << r.error();
  // 16 * 255 / 31 = 131.6, 32 * 255 / 63 = 129.5, 255 / 31 = 8.2
  EXPECT_EQ(r.value().bitmap.Pixel(0, 0), Rgb(132, 130, 8));
}

// All bits of the pixel are set, yet green has to come out as 0. An empty mask has a largest value
// of 0, so scaling it like the others would divide by zero.
TEST(ReadBmp, ZeroMaskGivesDarkChannel) {
  const BmpReadResult r = ReadBmp(Build({.width = 1,
                                         .height = 1,
                                         .bpp = 32,
                                         .compression = 3,
                                         .masks = {0x00FF0000, 0, 0x000000FF},
                                         .pixels = PackRows({{0xFFFFFFFF}}, 32, false)}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().bitmap.Pixel(0, 0), Rgb(255, 0, 255));
}

TEST(ReadBmp, BitFieldsWithoutAnyMaskReadLikeRgb) {
  // Red 31 and green 16 in the 5-5-5 layout, where 16 scales to 132. Read as 5-6-5 the same bits
  // would give red 15 and green 48, so the result shows which layout is assumed.
  const std::uint32_t pixel555 = (31u << 10) | (16u << 5);
  const BmpReadResult r16 = ReadBmp(Build({.width = 1,
                                           .height = 1,
                                           .bpp = 16,
                                           .compression = 3,
                                           .masks = {0, 0, 0},
                                           .pixels = PackRows({{pixel555}}, 16, false)}));
  ASSERT_TRUE(r16.ok()) << r16.error();
  EXPECT_EQ(r16.value().bitmap.Pixel(0, 0), Rgb(255, 132, 0));
  // The zero masks now lie inside the 124-byte header instead of behind a 40-byte one, and the
  // pixel is read as 0x00RRGGBB.
  const BmpReadResult r32 = ReadBmp(Build({.header_size = 124,
                                           .width = 1,
                                           .height = 1,
                                           .bpp = 32,
                                           .compression = 3,
                                           .masks = {0, 0, 0, 0},
                                           .pixels = PackRows({{0x00123456}}, 32, false)}));
  ASSERT_TRUE(r32.ok()) << r32.error();
  EXPECT_EQ(r32.value().bitmap.Pixel(0, 0), Rgb(0x12, 0x34, 0x56));
}

// ---- The writers, read back.

TEST(WriteBmp8, RoundTripsIndexesAndPaletteForEveryRowPadding) {
  const std::vector<Color> palette = {Rgb(1, 2, 3), kRed, Rgb(250, 251, 252)};
  // Widths 1 to 5 need 3, 2, 1, 0 and 3 bytes of padding, so every possible amount occurs.
  for (int width = 1; width <= 5; ++width) {
    SCOPED_TRACE(width);
    const int height = 3;
    std::vector<std::uint8_t> indexes;
    Bitmap expected(width, height);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // The rows start with index 0, 2 and 1, so swapped rows would be noticed even at width 1.
        const std::uint8_t i = static_cast<std::uint8_t>((x + 2 * y) % 3);
        indexes.push_back(i);
        expected.SetPixel(x, y, palette[i]);
      }
    }
    const Bytes file = WriteBmp8(width, height, indexes, palette);
    // Uncompressed, bottom-up, 40-byte header, palette of exactly three entries.
    ASSERT_EQ(file.size(), 14u + 40u + 3u * 4u + ((width + 3) / 4 * 4) * height);
    // The info header starts at offset 14, with the height 8 and the compression 16 bytes further
    // on. Only the lowest byte of each field is compared, which is enough for these small numbers.
    EXPECT_EQ(file[14], 40);
    EXPECT_EQ(file[22], height);  // positive height: bottom-up
    EXPECT_EQ(file[30], 0);       // BI_RGB
    const BmpReadResult r = ReadBmp(file);
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().bits_per_pixel, 8);
    EXPECT_EQ(r.value().palette, palette);
    EXPECT_EQ(r.value().bitmap, expected);
  }
}

// Bad arguments give an empty file, not an exception. Each call spoils one thing, and the last one
// shows that the same indexes and palette are accepted with a proper size.
TEST(WriteBmp8, RefusesArgumentsThatDescribeNoPicture) {
  const std::vector<std::uint8_t> four(4, 0);
  const std::vector<Color> one = {kRed};
  const std::vector<Color> too_many(257, kRed);
  EXPECT_TRUE(WriteBmp8(2, 2, std::vector<std::uint8_t>(3, 0), one).empty());
  EXPECT_TRUE(WriteBmp8(2, 2, four, {}).empty());
  EXPECT_TRUE(WriteBmp8(2, 2, four, too_many).empty());
  EXPECT_TRUE(WriteBmp8(0, 4, four, one).empty());
  // -2 * -2 is 4, which matches the number of indexes, so only a check of the sign can refuse
  // this.
  EXPECT_TRUE(WriteBmp8(-2, -2, four, one).empty());
  EXPECT_FALSE(WriteBmp8(2, 2, four, one).empty());
}

TEST(WriteBmp32, RoundTrips) {
  Bitmap b(3, 2);
  b.SetPixel(0, 0, Rgb(1, 2, 3));
  b.SetPixel(2, 0, kWhite);
  b.SetPixel(1, 1, Rgb(200, 100, 50));
  const Bytes file = WriteBmp32(b);
  ASSERT_EQ(file.size(), 14u + 40u + 3u * 2u * 4u);
  EXPECT_EQ(file[22], 2);  // bottom-up
  const BmpReadResult r = ReadBmp(file);
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().bits_per_pixel, 32);
  EXPECT_EQ(r.value().bitmap, b);
  // A bitmap without pixels gives no file at all, not even headers.
  EXPECT_TRUE(WriteBmp32(Bitmap()).empty());
}

TEST(ReadBmpFile, ReadsWhatWriteBinaryFileWrote) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "vorn_bmp_test_roundtrip.bmp").string();
  ASSERT_TRUE(WriteBinaryFile(path, WriteBmp32(Picture())));
  const BmpReadResult r = ReadBmpFile(path);
  // Removed before the first check on the result, since a failing ASSERT returns at once and would
  // leave the file behind.
  std::remove(path.c_str());
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().bitmap, Picture());
}

TEST(ReadBmpFile, MissingFileAndFolderAreErrors) {
  const auto dir = std::filesystem::temp_directory_path();
  const BmpReadResult missing = ReadBmpFile((dir / "vorn_no_such_picture.bmp").string());
  EXPECT_FALSE(missing.ok());
  EXPECT_EQ(missing.error(), "cannot open file");
  // Some platforms let a folder be opened and fail only on reading, so the test asks for a message
  // but not for a particular one.
  const BmpReadResult folder = ReadBmpFile(dir.string());
  EXPECT_FALSE(folder.ok());
  EXPECT_FALSE(folder.error().empty());
  // The writer has to report a missing parent folder as a failure; it isn't expected to create
  // one.
  EXPECT_FALSE(WriteBinaryFile((dir / "vorn_no_such_dir" / "x.bmp").string(), Bytes{1}));
}

// ---- RLE.

TEST(ReadBmp, Rle8WithDeltaEndOfLineAndAbsoluteRunsLeavesSkippedPixelsBlack) {
  // Palette index 0 is grey: pixels written with index 0 are grey, skipped ones black.
  const BmpReadResult r = ReadBmp(ReadFixture("valid_rle8.bmp"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().bits_per_pixel, 8);
  // An ASSERT because the next line indexes the palette.
  ASSERT_EQ(r.value().palette.size(), 8u);
  EXPECT_EQ(r.value().palette[0], kGray);
  EXPECT_EQ(r.value().bitmap, FromRows({
                                  {kBlack, kBlack, kBlack, kBlack, kCyan, kCyan},
                                  {kYellow, kYellow, kBlack, kBlack, kBlack, kBlack},
                                  {kRed, kGray, kBlue, kWhite, kWhite, kWhite},
                              }));
}

TEST(ReadBmp, Rle4WithAlternatingRunsPaddedAbsoluteRunAndDelta) {
  const BmpReadResult r = ReadBmp(ReadFixture("valid_rle4.bmp"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().bits_per_pixel, 4);
  EXPECT_EQ(r.value().bitmap, FromRows({
                                  {kBlack, kBlack, kBlack, kCyan, kCyan, kBlack},
                                  {kYellow, kMagenta, kGray, kRed, kLime, kBlack},
                                  {kRed, kLime, kBlue, kWhite, kYellow, kWhite},
                              }));
}

// The surplus of a run is dropped, not carried over: the bottom row is all red, while the row
// above starts with lime. A run past the end of the whole image is an error instead, as kBadCases
// lists.
TEST(ReadBmp, RleRunPastRightEdgeIsCutAtTheEdge) {
  const BmpReadResult r = ReadBmp(ReadFixture("bad_rle8_run_past_right.bmp"));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().bitmap, FromRows({
                                  {kBlue, kBlack, kBlack, kBlack, kBlack, kBlack},
                                  {kLime, kLime, kBlack, kBlack, kBlack, kBlack},
                                  {kRed, kRed, kRed, kRed, kRed, kRed},
                              }));
}

TEST(ReadBmp, RleOnlyEndOfBitmapAtLargestSideIsAllBlack) {
  // Nothing written at all: a picture of the largest accepted width, black throughout.
  const BmpReadResult r = ReadBmp(Build({.width = kMaxBmpSide,
                                         .height = 2,
                                         .compression = 1,
                                         .palette = {kWhite},
                                         .pixels = {0, 1}}));
  ASSERT_TRUE(r.ok()) << r.error();
  // Index 0 is white here, so a reader that filled unwritten pixels with index 0 would give a
  // white picture.
  EXPECT_EQ(r.value().bitmap, Bitmap(kMaxBmpSide, 2, kBlack));
}

// The data is a run of two pixels of index 1 and an end-of-line mark (0 0), without the
// end-of-bitmap mark (0 1). As the only row is complete, running out of data is no error.
TEST(ReadBmp, RleEndingRightAfterLastRowNeedsNoEndMark) {
  const BmpReadResult r = ReadBmp(Build({.width = 2,
                                         .height = 1,
                                         .bpp = 8,
                                         .compression = 1,
                                         .palette = {kBlack, kWhite},
                                         .pixels = {2, 1, 0, 0}}));
  ASSERT_TRUE(r.ok()) << r.error();
  EXPECT_EQ(r.value().bitmap, Bitmap(2, 1, kWhite));
}

// ---- Damaged files.

struct BadCase {
  const char* file;
  const char* error;  // empty: decodes, with the picture checked below
};

// The prefix bad_ means that something in the file is wrong, not that it is refused: the last six
// entries have an empty error and must decode.
const BadCase kBadCases[] = {
    {"bad_empty.bmp", "empty file"},
    {"bad_wrong_magic.bmp", "not a BMP file"},
    {"bad_truncated_header.bmp", "file truncated"},
    {"bad_truncated_pixels.bmp", "file truncated"},
    {"bad_huge_width.bmp", "image too large"},
    {"bad_negative_width.bmp", "invalid width -5"},
    {"bad_zero_height.bmp", "invalid height 0"},
    {"bad_width_17000.bmp", "image too large"},
    {"bad_70_megapixels.bmp", "image too large"},
    {"bad_height_int_min.bmp", "image too large"},
    {"bad_bpp.bmp", "unsupported bit depth 7"},
    {"bad_compression.bmp", "unsupported compression 4"},
    {"bad_header_size.bmp", "unsupported header size 20"},
    {"bad_offset_past_end.bmp", "pixel data offset out of range"},
    {"bad_offset_in_header.bmp", "pixel data offset out of range"},
    {"bad_palette_missing.bmp", "palette missing"},
    {"bad_rle8_with_4bpp.bmp", "RLE8 needs 8 bits per pixel"},
    {"bad_bitfields_24bpp.bmp", "bit fields need 16 or 32 bits per pixel"},
    {"bad_bitfields_masks_truncated.bmp", "file truncated"},
    {"bad_rle_top_down.bmp", "RLE picture must be bottom-up"},
    {"bad_rle8_run_past_end.bmp", "RLE data past the end of the image"},
    {"bad_rle8_delta_past_end.bmp", "RLE delta past the end of the image"},
    {"bad_rle8_delta_past_right.bmp", "RLE delta past the end of the image"},
    {"bad_rle8_absolute_truncated.bmp", "file truncated"},
    {"bad_rle4_no_end.bmp", "file truncated"},
    {"bad_bfsize_too_big.bmp", ""},
    {"bad_bfsize_too_small.bmp", ""},
    {"bad_sizeimage_lying.bmp", ""},
    {"bad_rle8_sizeimage_lying.bmp", ""},
    {"bad_palette_index_out_of_range.bmp", ""},
    {"bad_rle8_run_past_right.bmp", ""},
};

TEST(ReadBmp, DamagedFilesGiveTheirErrorOrDecode) {
  for (const BadCase& c : kBadCases) {
    SCOPED_TRACE(c.file);
    const BmpReadResult r = ReadBmp(ReadFixture(c.file));
    // Success and an empty message go together, so one table column states both what is expected
    // of ok() and the exact text.
    EXPECT_EQ(r.ok(), std::string(c.error).empty());
    EXPECT_EQ(r.error(), c.error);
    if (!r.ok()) {
      EXPECT_TRUE(r.value().bitmap.empty());
    }
  }
}

TEST(ReadBmp, SizeFieldsOfTheFileAreIgnored) {
  for (const char* name :
       {"bad_bfsize_too_big.bmp", "bad_bfsize_too_small.bmp", "bad_sizeimage_lying.bmp"}) {
    SCOPED_TRACE(name);
    const BmpReadResult r = ReadBmp(ReadFixture(name));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().bitmap, Picture());
  }
  // This fixture holds a different picture from Picture(), so it is compared with its counterpart
  // whose size field is right.
  const BmpReadResult rle = ReadBmp(ReadFixture("bad_rle8_sizeimage_lying.bmp"));
  const BmpReadResult good = ReadBmp(ReadFixture("valid_rle8.bmp"));
  ASSERT_TRUE(rle.ok()) << rle.error();
  EXPECT_EQ(rle.value().bitmap, good.value().bitmap);
}

TEST(ReadBmp, PaletteIndexBeyondTheTableIsBlack) {
  const BmpReadResult r = ReadBmp(ReadFixture("bad_palette_index_out_of_range.bmp"));
  ASSERT_TRUE(r.ok()) << r.error();
  // The table keeps its eight entries; it isn't extended to cover the indexes that point past it.
  EXPECT_EQ(r.value().palette, kPalette8);
  Bitmap expected = Picture();
  expected.SetPixel(1, 0, kBlack);  // index 200
  expected.SetPixel(2, 2, kBlack);  // index 255
  EXPECT_EQ(r.value().bitmap, expected);
  // Makes sure the check above means something: without the bad index this pixel is lime, so black
  // can only come from the lookup past the table.
  EXPECT_NE(Picture().Pixel(1, 0), kBlack);
}

TEST(ReadBmp, TooLargeIsRefusedBeforeAllocating) {
  struct Size {
    int width, height;
  };
  // The first three sizes pass the side limit by one, the third as a top-down height. The last,
  // 8192 x 8193, has 67,117,056 pixels, one row more than 2^26.
  for (const Size s : {Size{kMaxBmpSide + 1, 1}, Size{1, kMaxBmpSide + 1},
                       Size{1, -kMaxBmpSide - 1}, Size{8192, 8193}}) {
    SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
    // The files carry no pixels, so getting this message and not "file truncated" shows that the
    // size is judged before the file's length.
    const BmpReadResult r = ReadBmp(Build({.width = s.width, .height = s.height, .bpp = 24}));
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.error(), "image too large");
  }
}

TEST(ReadBmp, EveryCutOfAValidFileIsRefusedWithoutHarm) {
  // Only the last row's padding may be missing (at most three bytes here).
  for (const char* name : {"valid_pal1.bmp", "valid_pal4_topdown.bmp", "valid_pal8.bmp",
                           "valid_rgb565.bmp", "valid_rgb24.bmp", "valid_v5_bitfields32.bmp",
                           "valid_os2_core8.bmp", "valid_rle8.bmp", "valid_rle4.bmp"}) {
    SCOPED_TRACE(name);
    const Bytes file = ReadFixture(name);
    const BmpReadResult full = ReadBmp(file);
    ASSERT_TRUE(full.ok()) << full.error();
    for (std::size_t n = 0; n < file.size(); ++n) {
      // A copy of exactly n bytes, so that a read past its end is caught by the sanitizer.
      const Bytes cut(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
      const BmpReadResult r = ReadBmp(cut);
      // With four or more bytes missing, real pixel data or an end mark is lost and the cut must
      // fail. Adding to n avoids an unsigned subtraction that would wrap for tiny files.
      if (n + 3 < file.size()) {
        EXPECT_FALSE(r.ok()) << "cut at " << n;
      }
      // One to three missing bytes may go either way, but an accepted cut must give the complete
      // picture, never a partly filled one.
      if (r.ok()) {
        EXPECT_EQ(r.value().bitmap, full.value().bitmap) << "cut at " << n;
      } else {
        EXPECT_FALSE(r.error().empty());
      }
    }
  }
}

TEST(ReadBmp, ValidFixturesShowTheirPicture) {
  for (const char* name : {"valid_pal4_topdown.bmp", "valid_pal8.bmp", "valid_rgb565.bmp",
                           "valid_rgb24.bmp", "valid_v5_bitfields32.bmp", "valid_os2_core8.bmp"}) {
    SCOPED_TRACE(name);
    const BmpReadResult r = ReadBmp(ReadFixture(name));
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(r.value().bitmap, Picture());
  }
  // The 1-bit file can show only two colours, so it is held against Picture1() and its own
  // palette.
  const BmpReadResult one = ReadBmp(ReadFixture("valid_pal1.bmp"));
  ASSERT_TRUE(one.ok()) << one.error();
  EXPECT_EQ(one.value().bitmap, Picture1());
  EXPECT_EQ(one.value().palette, kPalette1);
}

}  // namespace
}  // namespace vorn::gfx
