// PNG output exists only in the Linux build (the library vorn_png, with libpng).
#if __has_include(<png.h>) && !defined(_WIN32)

#include "gfx/png_writer.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vorn::gfx {
namespace {

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

TEST(WritePng, WritesEightBitRgbThatLibpngReadsBack) {
  Bitmap b(3, 2);
  // Three different channel values, so swapped channels would show. Pixel (1, 1) is never set and
  // must come back black.
  b.SetPixel(0, 0, Rgb(1, 2, 3));
  b.SetPixel(1, 0, kRed);
  b.SetPixel(2, 0, Rgb(255, 255, 255));
  b.SetPixel(0, 1, Rgb(10, 200, 30));
  b.SetPixel(2, 1, kLime);
  const std::string path = TempPath("vorn_png_writer_test.png");
  const base::Result<void> written = WritePng(path, b);
  ASSERT_TRUE(written.ok()) << written.error();

  // IHDR: width and height, then bit depth 8 and colour type 2 (RGB, no alpha).
  std::ifstream in(path, std::ios::binary);
  // The extra parentheses keep this from being parsed as a function declaration.
  const std::vector<std::uint8_t> file((std::istreambuf_iterator<char>(in)),
                                       std::istreambuf_iterator<char>());
  // The checks below read up to index 25.
  ASSERT_GE(file.size(), 26u);
  // The 8-byte signature and the 4-byte chunk length come first, so the type starts at 12, the
  // width at 16 and the height at 20.
  EXPECT_EQ(std::string(file.begin() + 12, file.begin() + 16), "IHDR");
  EXPECT_EQ(file[19], 3);  // width, low byte of a big-endian 32-bit value
  EXPECT_EQ(file[23], 2);  // height
  EXPECT_EQ(file[24], 8);
  EXPECT_EQ(file[25], 2);

  png_image image{};
  // libpng's simplified API needs the version set before the read begins; the format is chosen
  // between begin and finish.
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_file(&image, path.c_str())) << image.message;
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> rgb(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means tightly packed rows, which the index (y * 3 + x) * 3 below relies on.
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  std::remove(path.c_str());

  // Asserted before the loop, whose indexing assumes a 3 by 2 image.
  ASSERT_EQ(image.width, 3u);
  ASSERT_EQ(image.height, 2u);
  Bitmap back(3, 2);
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      const std::uint8_t* p = &rgb[(y * 3 + x) * 3];
      back.SetPixel(x, y, Rgb(p[0], p[1], p[2]));
    }
  }
  EXPECT_EQ(back, b);
}

TEST(WritePng, FailsWithAReason) {
  const base::Result<void> empty = WritePng(TempPath("vorn_png_writer_empty.png"), Bitmap());
  EXPECT_FALSE(empty.ok());
  EXPECT_EQ(empty.error(), "empty bitmap");

  // The directory is expected not to exist, so the file cannot be created, and the error must name
  // the path.
  const std::string bad = TempPath("vorn_no_such_dir/picture.png");
  const base::Result<void> unwritable = WritePng(bad, Bitmap(2, 2));
  EXPECT_FALSE(unwritable.ok());
  EXPECT_NE(unwritable.error().find(bad), std::string::npos) << unwritable.error();
}

}  // namespace
}  // namespace vorn::gfx

#endif
