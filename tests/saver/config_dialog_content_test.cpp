#include "saver/config_dialog_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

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
      {64, 48, 160, 120, {0, 0, 160, 120}},         // same proportions, enlarged
      {800, 600, 160, 120, {0, 0, 160, 120}},       // same proportions, shrunk
      {200, 50, 160, 120, {0, 40, 160, 80}},        // wide: fills the width
      {50, 200, 160, 120, {65, 0, 95, 120}},        // tall: fills the height
      {1, 1, 160, 120, {20, 0, 140, 120}},          // a single pixel becomes a square
      {10000, 1, 160, 120, {0, 59, 160, 60}},       // a line stays at least one pixel high
      {1, 10000, 160, 120, {79, 0, 80, 120}},       // ... and one pixel wide
      {16384, 16384, 180, 150, {15, 0, 165, 150}},  // the largest picture the reader takes
      {100, 80, 100, 80, {0, 0, 100, 80}},          // exactly the box
      {0, 48, 160, 120, {}},                        // nothing to show
      {64, 48, 0, 120, {}},                         // nowhere to show it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitInBox(c.w, c.h, c.box_w, c.box_h), c.place)
        << c.w << "x" << c.h << " in " << c.box_w << "x" << c.box_h;
  }
}

TEST(ChooserPreviewTest, ShowsThePictureFittedOnTheFaceAndNothingForAnUnreadableOne) {
  constexpr gfx::Color kFace = gfx::Rgb(212, 208, 200);
  gfx::Bitmap box(160, 120, gfx::kLime);  // whatever was shown before
  PaintChooserPreview(box, gfx::Bitmap(100, 25, kPic), kFace);
  // 160 x 40 of picture in the middle, the face above and below.
  EXPECT_EQ(CountOf(box, kPic), 160 * 40);
  EXPECT_EQ(CountOf(box, kFace), 160 * 80);
  EXPECT_EQ(box.Pixel(0, 40), kPic);
  EXPECT_EQ(box.Pixel(159, 79), kPic);
  EXPECT_EQ(box.Pixel(0, 39), kFace);

  // Left half red, right half green: the picture is copied the right way round.
  gfx::Bitmap halves(20, 10, gfx::kRed);
  gfx::Canvas(halves).FillRect({10, 0, 20, 10}, gfx::kLime);
  gfx::Bitmap pane(10, 10, gfx::kYellow);
  PaintChooserPreview(pane, halves, gfx::kBlack);
  EXPECT_EQ(pane.Pixel(0, 2), gfx::kRed);
  EXPECT_EQ(pane.Pixel(4, 6), gfx::kRed);
  EXPECT_EQ(pane.Pixel(5, 2), gfx::kLime);
  EXPECT_EQ(pane.Pixel(9, 6), gfx::kLime);
  EXPECT_EQ(pane.Pixel(9, 7), gfx::kBlack);

  PaintChooserPreview(box, gfx::Bitmap(), gfx::kBlack);
  EXPECT_EQ(CountOf(box, gfx::kBlack), 160 * 120);
}

// The row of the background choices: whatever the widths and the room, every item inside
// the row, left to right, none overlapping the next; as wide as it needs while they fit.
TEST(LayOutRowTest, ItemsInsideTheRowLeftToRightWithoutOverlap) {
  struct Case {
    std::vector<int> needed;
    int room;
    std::vector<RowItem> row;  // empty: only the rules are checked
  };
  const Case cases[] = {
      // The four captions at 96 DPI: the spare room shared out as three equal gaps.
      {{50, 70, 65, 60}, 286, {{0, 50}, {63, 70}, {146, 65}, {224, 60}}},
      // Exactly the room with the smallest gaps: nothing cut.
      {{10, 20, 30}, 70, {{0, 10}, {15, 20}, {40, 30}}},
      // Too wide: cut in proportion, gaps of 5 kept.
      {{100, 100, 100, 100}, 215, {{0, 50}, {55, 50}, {110, 50}, {165, 50}}},
      // One item starts at the left, however wide the row.
      {{40}, 300, {{0, 40}}},
      {{400}, 300, {{0, 300}}},
      // No room, or less room than the gaps: nothing wider than the row.
      {{50, 50}, 0, {{0, 0}, {0, 0}}},
      {{50, 50, 50}, 7, {}},
      // A width that cannot be told (0, or a negative answer) takes no room.
      {{0, -5, 30}, 100, {{0, 0}, {35, 0}, {70, 30}}},
      // Large numbers do not overflow the proportions.
      {{2000000000, 2000000000}, 1000, {}},
      {{}, 100, {}},
  };
  for (const Case& c : cases) {
    const std::vector<RowItem> row = LayOutRow(c.needed, c.room, kMinChoiceGap);
    ASSERT_EQ(row.size(), c.needed.size()) << c.room;
    if (!c.row.empty()) {
      EXPECT_EQ(row, c.row) << "room " << c.room;
    }
    int end = 0;
    for (std::size_t i = 0; i < row.size(); ++i) {
      EXPECT_GE(row[i].width, 0) << "room " << c.room << " item " << i;
      EXPECT_GE(row[i].left, end) << "room " << c.room << " item " << i << " overlaps";
      end = row[i].left + row[i].width;
      EXPECT_LE(end, std::max(c.room, 0)) << "room " << c.room << " item " << i << " outside";
    }
  }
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
