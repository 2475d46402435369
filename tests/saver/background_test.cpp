/*
 * Checks how a background is chosen from a kind, a file name and the file's existence, and how
 * each choice is painted onto a bitmap. The single steps are tested first, then PrepareBackground,
 * which joins them, with a fixed screen and an in-memory set of pictures that count their calls.
 * The painting tests mostly start from a plain 800 x 600 bitmap, so a pixel that still has its
 * colour was left alone. The last test uses real files in a temporary folder.
 */
#include "saver/background.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <utility>

#include "gfx/bmp.h"
#include "gfx/color.h"
#include "support/bmp_writer.h"

namespace vorn::saver {
namespace {

namespace fs = std::filesystem;

// The three colours differ, so a single pixel is enough to tell which source painted it.
constexpr gfx::Color kBuiltIn = gfx::Rgb(10, 20, 30);
constexpr gfx::Color kPic = gfx::Rgb(200, 100, 50);
constexpr gfx::Color kScreen = gfx::Rgb(0, 0, 255);

gfx::Bitmap BuiltInBackground() {
  return gfx::Bitmap(800, 600, kBuiltIn);
}

// A picture whose pixel (x, y) tells where it came from: x in red, y in green (mod 256).
gfx::Bitmap Gradient(int w, int h) {
  // Unlike a plain colour, this shows shifts and scaling: pixel (799, 399) holds red 31 and green
  // 143, since 799 = 3 * 256 + 31 and 399 = 256 + 143.
  gfx::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, gfx::Rgb(x % 256, y % 256, 7));
  return b;
}

// A picture of four colours, one per quarter.
constexpr gfx::Color kTopLeft = gfx::Rgb(1, 0, 0), kTopRight = gfx::Rgb(2, 0, 0),
                     kBottomLeft = gfx::Rgb(3, 0, 0), kBottomRight = gfx::Rgb(4, 0, 0);
gfx::Bitmap Quadrants(int w, int h) {
  gfx::Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Use even sizes: with an odd one the integer halves make the right and bottom quarters
      // larger, and the stretched edges would miss 400 and 300.
      const bool left = x < w / 2, top = y < h / 2;
      b.SetPixel(x, y, top ? (left ? kTopLeft : kTopRight) : (left ? kBottomLeft : kBottomRight));
    }
  return b;
}

// The quarters of a stretched Quadrants picture meet in the middle of the 800 x 600
// background, and its corners reach the background's corners.
void ExpectQuadrantsOnBackground(const gfx::Bitmap& bg) {
  // The size is asserted first because the reads below go up to (799, 599). A failed ASSERT leaves
  // only this helper, not the test that called it.
  ASSERT_EQ(bg.width(), 800);
  ASSERT_EQ(bg.height(), 600);
  EXPECT_EQ(bg.Pixel(0, 0), kTopLeft);
  EXPECT_EQ(bg.Pixel(399, 299), kTopLeft);
  EXPECT_EQ(bg.Pixel(400, 0), kTopRight);
  EXPECT_EQ(bg.Pixel(799, 299), kTopRight);
  EXPECT_EQ(bg.Pixel(0, 300), kBottomLeft);
  EXPECT_EQ(bg.Pixel(399, 599), kBottomLeft);
  EXPECT_EQ(bg.Pixel(400, 300), kBottomRight);
  EXPECT_EQ(bg.Pixel(799, 599), kBottomRight);
}

// Hands out a copy of the same bitmap at each capture and counts the captures, so a test can tell
// that the screen was left alone.
class FixedScreen final : public ScreenCapture {
 public:
  explicit FixedScreen(gfx::Bitmap screen) : screen_(std::move(screen)) {}
  gfx::Bitmap CaptureScreen() override {
    ++captures;
    return screen_;
  }
  int captures = 0;

 private:
  gfx::Bitmap screen_;
};

// Pictures held in a map, with three states: no entry is a missing file, an entry with nullopt
// exists but fails to load, and an entry with a bitmap loads.
class FakePictures final : public PictureFiles {
 public:
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  std::optional<gfx::Bitmap> Load(const std::string& path) override {
    // Counted before the lookup, so failed loads are included.
    ++loads;
    const auto it = files.find(path);
    if (it == files.end() || !it->second) return std::nullopt;
    return *it->second;
  }
  // A file that exists; nullopt for one that cannot be decoded.
  std::map<std::string, std::optional<gfx::Bitmap>> files;
  int loads = 0;
};

TEST(BackgroundTest, ChoiceFollowsTheKindAndTheFile) {
  struct Case {
    std::int32_t kind;
    std::string name;
    bool exists;
    BackgroundChoice expected;
  };
  // Kinds 0 and 1 ignore the name. Kind 2 needs both a name and an existing file, and any other
  // number falls back to the built-in picture. Only a Picture choice carries the name on.
  const Case cases[] = {
      {0, "", false, {BackgroundKind::Black, ""}},
      {0, "a.bmp", true, {BackgroundKind::Black, ""}},
      {1, "", false, {BackgroundKind::Desktop, ""}},
      {2, "a.bmp", true, {BackgroundKind::Picture, "a.bmp"}},
      {2, "a.bmp", false, {BackgroundKind::BuiltIn, ""}},
      {2, "", true, {BackgroundKind::BuiltIn, ""}},
      {3, "a.bmp", true, {BackgroundKind::BuiltIn, ""}},
      {4, "", false, {BackgroundKind::BuiltIn, ""}},
      {-1, "", false, {BackgroundKind::BuiltIn, ""}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChooseBackground(c.kind, c.name, c.exists), c.expected)
        << c.kind << " " << c.name << " " << c.exists;
  }
}

TEST(BackgroundTest, BlackCoversOnlyTheDrawingArea) {
  gfx::Bitmap bg = BuiltInBackground();
  // The area's right and bottom edges are exclusive: (639, 479) is the last black pixel, while
  // column 640 and row 480 keep their colour.
  FillBackgroundBlack(bg, 640, 480);
  EXPECT_EQ(bg.Pixel(0, 0), gfx::kBlack);
  EXPECT_EQ(bg.Pixel(639, 479), gfx::kBlack);
  EXPECT_EQ(bg.Pixel(640, 0), kBuiltIn);
  EXPECT_EQ(bg.Pixel(0, 480), kBuiltIn);
  EXPECT_EQ(bg.Pixel(799, 599), kBuiltIn);

  gfx::Bitmap all = BuiltInBackground();
  // An area larger than the bitmap is clipped to it. Comparing whole bitmaps also proves that the
  // size stayed 800 x 600.
  FillBackgroundBlack(all, 1920, 1080);
  EXPECT_EQ(all, gfx::Bitmap(800, 600, gfx::kBlack));
}

TEST(BackgroundTest, PictureOf800WideIsDrawnUnscaledAnyOtherStretched) {
  // 800 x 400: unscaled into the top 400 rows, the rest keeps the built-in picture.
  gfx::Bitmap bg = BuiltInBackground();
  ApplyPicture(bg, Gradient(800, 400));
  EXPECT_EQ(bg.Pixel(799, 399), gfx::Rgb(799 % 256, 399 % 256, 7));
  EXPECT_EQ(bg.Pixel(123, 45), gfx::Rgb(123, 45, 7));
  EXPECT_EQ(bg.Pixel(0, 400), kBuiltIn);
  EXPECT_EQ(bg.Pixel(799, 599), kBuiltIn);

  // 800 x 900: unscaled, the lower 300 rows cut off.
  bg = BuiltInBackground();
  // Row 599 must hold green 87 (599 - 2 * 256). Squeezing 900 rows into 600 would bring a row near
  // 898 there, with green near 130.
  ApplyPicture(bg, Gradient(800, 900));
  EXPECT_EQ(bg.Pixel(10, 599), gfx::Rgb(10, 599 % 256, 7));

  // Any other width is stretched onto the whole background, smaller or larger.
  for (const auto& [w, h] : {std::pair{640, 480}, std::pair{1024, 768}, std::pair{400, 300}}) {
    bg = BuiltInBackground();
    // The middle of the source must land on the middle of the target: for 640 x 480, column 320 *
    // 800 / 640 = 400 and row 240 * 600 / 480 = 300.
    ApplyPicture(bg, Quadrants(w, h));
    ExpectQuadrantsOnBackground(bg);
  }
}

TEST(BackgroundTest, PictureMakesTheBackground800By600) {
  // The target starts at 100 x 50, so this shows that the result's size does not depend on the
  // bitmap passed in.
  gfx::Bitmap small(100, 50, kBuiltIn);
  ApplyPicture(small, gfx::Bitmap(10, 10, kPic));
  EXPECT_EQ(small, gfx::Bitmap(800, 600, kPic));
}

TEST(BackgroundTest, DesktopIsTheWholeScreenScaledTo800By600) {
  for (const auto& [w, h] :
       {std::pair{1600, 1200}, std::pair{1024, 768}, std::pair{640, 480}, std::pair{800, 600}}) {
    gfx::Bitmap bg = BuiltInBackground();
    ApplyDesktop(bg, Quadrants(w, h));
    ExpectQuadrantsOnBackground(bg);
  }

  gfx::Bitmap unchanged = BuiltInBackground();
  ApplyDesktop(unchanged, gfx::Bitmap());  // a failed capture
  EXPECT_EQ(unchanged, BuiltInBackground());
}

TEST(BackgroundTest, PrepareAppliesTheSettingsAndFallsBackToTheBuiltIn) {
  // The screen and the pictures are shared by all the cases below, so their counters add up over
  // the whole table.
  FixedScreen screen(gfx::Bitmap(1024, 768, kScreen));
  FakePictures pictures;
  pictures.files["ok.bmp"] = gfx::Bitmap(800, 600, kPic);
  pictures.files["broken.bmp"] = std::nullopt;

  struct Case {
    ThreadSettings settings;
    BackgroundKind applied;
    gfx::Color corner;  // the colour at (799, 599) afterwards
  };
  const Case cases[] = {
      {{0, "", 5}, BackgroundKind::Black, gfx::kBlack},
      {{1, "", 5}, BackgroundKind::Desktop, kScreen},
      {{2, "ok.bmp", 5}, BackgroundKind::Picture, kPic},
      {{2, "broken.bmp", 5}, BackgroundKind::BuiltIn, kBuiltIn},
      {{2, "missing.bmp", 5}, BackgroundKind::BuiltIn, kBuiltIn},
      {{2, "", 5}, BackgroundKind::BuiltIn, kBuiltIn},
      {{3, "ok.bmp", 5}, BackgroundKind::BuiltIn, kBuiltIn},
      {{-1, "ok.bmp", 5}, BackgroundKind::BuiltIn, kBuiltIn},
  };
  for (const Case& c : cases) {
    gfx::Bitmap bg = BuiltInBackground();
    // The 1024 x 768 drawing area covers the whole 800 x 600 bitmap, which is why kind 0 turns
    // even the corner (799, 599) black.
    EXPECT_EQ(PrepareBackground(bg, c.settings, 1024, 768, screen, pictures), c.applied)
        << c.settings.Type_Scrren << " " << c.settings.NameFile_Background;
    EXPECT_EQ(bg.Pixel(799, 599), c.corner)
        << c.settings.Type_Scrren << " " << c.settings.NameFile_Background;
  }
  EXPECT_EQ(screen.captures, 1);  // only the "Windows" kind looks at the screen
  // The two loads are ok.bmp and broken.bmp. The missing file and the empty name must be turned
  // down before Load is reached.
  EXPECT_EQ(pictures.loads, 2);   // only existing files of kind 2 are loaded
}

// Gives each test its own folder, with a random number in the name so that runs side by side do
// not share files, and removes it afterwards.
class FileSizeOfTest : public ::testing::Test {
 protected:
  FileSizeOfTest() {
    std::random_device device;
    dir_ = fs::temp_directory_path() / ("vorn-size-test-" + std::to_string(device()));
    fs::create_directories(dir_);
  }
  ~FileSizeOfTest() override {
    // With an error code remove_all reports a failed removal instead of throwing, and an exception
    // leaving a destructor would end the program.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(FileSizeOfTest, SizeOfFilesMinusOneForNothing) {
  const fs::path file = dir_ / "pic.bmp";
  const std::vector<std::uint8_t> bmp = gfx::WriteBmp32(gfx::Bitmap(3, 2, kPic));
  ASSERT_TRUE(gfx::WriteBinaryFile(file.string(), bmp));
  EXPECT_EQ(FileSizeOf(file.string()), static_cast<std::int32_t>(bmp.size()));
  EXPECT_EQ(FileSizeOf(dir_.string()), 0);  // a folder counts as there
  EXPECT_EQ(FileSizeOf((dir_ / "missing.bmp").string()), -1);
  EXPECT_EQ(FileSizeOf(""), -1);
  EXPECT_EQ(FileSizeOf((dir_ / "*.bmp").string()), -1);  // no wildcards

  DiskPictureFiles disk;
  EXPECT_TRUE(disk.Exists(file.string()));
  const std::optional<gfx::Bitmap> loaded = disk.Load(file.string());
  // Must be an ASSERT: the next line dereferences the optional, which is undefined when it is
  // empty.
  ASSERT_TRUE(loaded.has_value());
  EXPECT_EQ(*loaded, gfx::Bitmap(3, 2, kPic));

  // A file that exists but is no bitmap: there, yet not loadable.
  const fs::path text = dir_ / "note.bmp";
  ASSERT_TRUE(gfx::WriteBinaryFile(text.string(), std::vector<std::uint8_t>{'h', 'i'}));
  EXPECT_TRUE(disk.Exists(text.string()));
  EXPECT_EQ(disk.Load(text.string()), std::nullopt);
}

}  // namespace
}  // namespace vorn::saver
