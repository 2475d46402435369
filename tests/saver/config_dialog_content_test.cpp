#include "saver/config_dialog_content.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "gfx/canvas.h"
#include "scene/sheet_layout.h"

namespace vorn::saver {
namespace {

constexpr gfx::Color kPic = gfx::Rgb(200, 0, 200);

int CountOf(const gfx::Bitmap& b, gfx::Color c) {
  return static_cast<int>(std::count(b.Pixels().begin(), b.Pixels().end(), c));
}

TEST(FitInBoxTest, KeepsProportionsAndCentres) {
  struct Case {
    int w, h, box_w, box_h;
    gfx::Rect place;
  };
  const Case cases[] = {
      {64, 48, 160, 120, {0, 0, 160, 120}},    // same proportions, enlarged
      {800, 600, 160, 120, {0, 0, 160, 120}},  // same proportions, shrunk
      {200, 50, 160, 120, {0, 40, 160, 80}},   // wide: fills the width
      {50, 200, 160, 120, {65, 0, 95, 120}},   // tall: fills the height
      {1, 1, 160, 120, {20, 0, 140, 120}},     // a single pixel becomes a square
      {10000, 1, 160, 120, {0, 59, 160, 60}},  // a line stays at least one pixel high
      {1, 10000, 160, 120, {79, 0, 80, 120}},  // ... and one pixel wide
      {0, 48, 160, 120, {}},                   // nothing to show
      {64, 48, 0, 120, {}},                    // nowhere to show it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitInBox(c.w, c.h, c.box_w, c.box_h), c.place)
        << c.w << "x" << c.h << " in " << c.box_w << "x" << c.box_h;
  }
}

TEST(ChooserPreviewTest, ShowsThePictureFittedOnBlackAndNothingForAnUnreadableOne) {
  gfx::Bitmap box(160, 120, gfx::kLime);  // whatever was shown before
  PaintChooserPreview(box, gfx::Bitmap(100, 25, kPic));
  // 160 x 40 of picture in the middle, black above and below.
  EXPECT_EQ(CountOf(box, kPic), 160 * 40);
  EXPECT_EQ(CountOf(box, gfx::kBlack), 160 * 80);
  EXPECT_EQ(box.Pixel(0, 40), kPic);
  EXPECT_EQ(box.Pixel(159, 79), kPic);
  EXPECT_EQ(box.Pixel(0, 39), gfx::kBlack);

  PaintChooserPreview(box, gfx::Bitmap());
  EXPECT_EQ(CountOf(box, gfx::kBlack), 160 * 120);
}

TEST(BannerTest, CutsTheLogoFromTheSheetOrStaysBlack) {
  gfx::Bitmap sheet(scene::sheet::kMainSheetWidth, scene::sheet::kMainSheetHeight, gfx::kRed);
  gfx::Canvas(sheet).FillRect(kLogoRegion, kPic);
  const gfx::Bitmap banner = MakeBanner(sheet);
  ASSERT_EQ(banner.width(), kBannerWidth);
  ASSERT_EQ(banner.height(), kBannerHeight);
  EXPECT_EQ(CountOf(banner, kPic), kBannerWidth * kBannerHeight);

  EXPECT_EQ(MakeBanner(gfx::Bitmap(300, 900, kPic)), gfx::Bitmap(kBannerWidth, kBannerHeight));
}

}  // namespace
}  // namespace vorn::saver
