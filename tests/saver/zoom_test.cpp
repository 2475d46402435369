/*
 * Checks where the 800 x 600 playfield lands when it is enlarged or shrunk for a given area, and
 * how its pixels are painted there. ZoomFor turns a mode and an area into a layout, and
 * PaintZoomed takes that layout and copies the picture into its destination. A layout that is not
 * scaled means the playfield stays at 1:1, and its other fields are not examined. The names of the
 * modes are checked for a round trip through text.
 */
#include "saver/zoom.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace vorn::saver {
namespace {

std::string Describe(const gfx::Rect& r) {
  return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ")-(" +
         std::to_string(r.right) + ", " + std::to_string(r.bottom) + ")";
}

TEST(ZoomForTest, PlacesThePlayfieldForEveryChoiceAndArea) {
  struct Case {
    ZoomMode mode;
    gfx::Rect area;
    bool scaled;
    gfx::Rect dest;
    bool smooth;
  };
  // Sharp rounds the smaller side ratio down: 3840 x 2160 gives 4.8 and 3.6, hence 3, a size of
  // 2400 x 1800 and a corner at (720, 180). Fill keeps the fraction: in 1366 x 768 the height
  // limits, the width is 768 * 800 / 600 = 1024, and the left edge (1366 - 1024) / 2 = 171. For an
  // area of 1 x 1 the height would round down to 0, so it is raised to 1.
  const Case cases[] = {
      // As designed never scales, however large the screen.
      {ZoomMode::AsDesigned, {0, 0, 3840, 2160}, false, {}, false},
      // Sharp: whole steps only, and only from twice the playfield up.
      {ZoomMode::Sharp, {0, 0, 1920, 1200}, true, {160, 0, 1760, 1200}, false},
      {ZoomMode::Sharp, {0, 0, 1600, 1200}, true, {0, 0, 1600, 1200}, false},
      {ZoomMode::Sharp, {0, 0, 1599, 1200}, false, {}, false},
      {ZoomMode::Sharp, {0, 0, 1920, 1080}, false, {}, false},
      {ZoomMode::Sharp, {0, 0, 2560, 1440}, true, {480, 120, 2080, 1320}, false},
      {ZoomMode::Sharp, {0, 0, 3840, 2160}, true, {720, 180, 3120, 1980}, false},
      {ZoomMode::Sharp, {0, 0, 640, 480}, false, {}, false},  // too small: 1:1 stays
      // Fill: the limiting side is filled, the other centred; smaller areas shrink it.
      {ZoomMode::Fill, {0, 0, 1280, 1024}, true, {0, 32, 1280, 992}, true},
      {ZoomMode::Fill, {0, 0, 2560, 1440}, true, {320, 0, 2240, 1440}, true},
      {ZoomMode::Fill, {0, 0, 1366, 768}, true, {171, 0, 1195, 768}, true},
      {ZoomMode::Fill, {0, 0, 1920, 1080}, true, {240, 0, 1680, 1080}, true},
      {ZoomMode::Fill, {0, 0, 1000, 751}, true, {0, 0, 1000, 750}, true},  // rounded down
      {ZoomMode::Fill, {0, 0, 640, 480}, true, {0, 0, 640, 480}, true},
      {ZoomMode::Fill, {0, 0, 800, 600}, false, {}, false},  // a scale of exactly 1
      {ZoomMode::Fill, {0, 0, 800, 700}, false, {}, false},
      {ZoomMode::Fill, {0, 0, 1, 1}, true, {0, 0, 1, 1}, true},  // never empty
      // The area may lie anywhere in the window, also left of or above its origin.
      {ZoomMode::Sharp, {1920, 0, 3840, 1200}, true, {2080, 0, 3680, 1200}, false},
      {ZoomMode::Fill, {-1280, -1024, 0, 0}, true, {-1280, -992, 0, -32}, true},
      // No area, nothing to scale into.
      {ZoomMode::Fill, {0, 0, 0, 0}, false, {}, false},
      {ZoomMode::Sharp, {100, 100, 50, 2000}, false, {}, false},
  };
  for (const Case& c : cases) {
    const ZoomLayout layout = ZoomFor(c.mode, c.area);
    const std::string label =
        "mode " + std::to_string(static_cast<int>(c.mode)) + " area " + Describe(c.area);
    EXPECT_EQ(layout.scaled, c.scaled) << label;
    // Unscaled rows hold placeholders for the destination and the smoothing, so there is nothing
    // to compare.
    if (!c.scaled) continue;
    EXPECT_EQ(layout.dest, c.dest) << label << " got " << Describe(layout.dest);
    EXPECT_EQ(layout.smooth, c.smooth) << label;
    // The scale fraction gives the width exactly.
    EXPECT_EQ(std::int64_t{800} * layout.scale_num / layout.scale_den, layout.dest.Width())
        << label;
  }
}

TEST(ZoomForTest, SharpScaleIsTheWholeFactor) {
  const ZoomLayout layout = ZoomFor(ZoomMode::Sharp, {0, 0, 3840, 2160});
  EXPECT_EQ(layout.scale_num, 3);
  EXPECT_EQ(layout.scale_den, 1);
}

// Names must match exactly: a capital letter, a trailing space or a space in place of the
// separator is refused. "2" is a valid stored number for the zoom setting but not a name.
TEST(ZoomForTest, NamesRoundTripAndStrangersAreRefused) {
  for (ZoomMode mode : {ZoomMode::AsDesigned, ZoomMode::Sharp, ZoomMode::Fill}) {
    EXPECT_EQ(ParseZoomName(ZoomNameOf(mode)), mode);
  }
  for (const char* bad : {"", "Sharp", "2", "fill ", "as designed"}) {
    EXPECT_EQ(ParseZoomName(bad), std::nullopt) << bad;
  }
}

TEST(PaintZoomedTest, SharpRepeatsEachPixelInWholeBlocksInsideTheDestination) {
  // Neighbouring pixels differ in colour, so a picture shifted or scaled wrongly by even one pixel
  // shows up as mismatches.
  gfx::Bitmap picture(800, 600);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      picture.SetPixel(x, y,
                       gfx::Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                                static_cast<std::uint8_t>(x ^ y)));
    }
  }
  const ZoomLayout layout = ZoomFor(ZoomMode::Sharp, {0, 0, 1920, 1200});
  gfx::Bitmap screen(1920, 1200, gfx::Rgb(7, 7, 7));
  PaintZoomed(screen, layout, picture);
  // Mismatches are counted and checked once; an expectation for each of the 2,304,000 pixels would
  // flood the output on a failure.
  int wrong = 0;
  for (int y = 0; y < 1200; ++y) {
    for (int x = 0; x < 1920; ++x) {
      // The factor is 2, so the picture is 1600 wide and starts at (1920 - 1600) / 2 = 160.
      // Columns 160 and 161 both show source column 0, and 1759 shows 799. The bars on either side
      // must keep the colour the screen had before.
      const bool inside = x >= 160 && x < 1760;
      const gfx::Color want = inside ? picture.Pixel((x - 160) / 2, y / 2) : gfx::Rgb(7, 7, 7);
      if (screen.Pixel(x, y) != want) ++wrong;
    }
  }
  EXPECT_EQ(wrong, 0);
}

}  // namespace
}  // namespace vorn::saver
