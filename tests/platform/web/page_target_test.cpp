#include "platform/web/page_target.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/rect.h"
#include "saver/zoom.h"

namespace vorn::web {
namespace {

// A frame with detail everywhere (so that a wrong scale or offset shows), changed in a
// rectangle by a colour of its own.
gfx::Bitmap Pattern(int w, int h) {
  gfx::Bitmap b(w, h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      b.SetPixel(x, y,
                 static_cast<gfx::Color>(((x * 7) & 0xFF) << 16 | ((y * 5) & 0xFF) << 8 |
                                         ((x ^ y) & 0xFF)));
    }
  }
  return b;
}

void Paint(gfx::Bitmap& b, const gfx::Rect& r, gfx::Color c) {
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) b.SetPixel(x, y, c ^ static_cast<gfx::Color>(x * y));
  }
}

// What the canvas should hold: the whole frame scaled afresh and converted.
std::vector<std::uint32_t> Expected(const PageTarget& target) {
  const gfx::Rect at = target.picture_rect();
  gfx::Bitmap picture(at.Width(), at.Height());
  if (target.zoom().scaled) {
    saver::ZoomLayout whole = target.zoom();
    whole.dest = {0, 0, at.Width(), at.Height()};
    saver::PaintZoomed(picture, whole, target.frame());
  } else {
    picture = target.frame();
  }
  std::vector<std::uint32_t> rgba(picture.Pixels().size());
  ConvertToRgba(picture.Pixels().data(), rgba.data(), rgba.size());
  return rgba;
}

TEST(ConvertToRgba, GivesTheCanvasBytesRedGreenBlueOpaque) {
  const gfx::Color from[2] = {0x00112233u, 0x00FF0080u};
  std::uint32_t to[2];
  ConvertToRgba(from, to, 2);
  std::uint8_t bytes[8];
  std::memcpy(bytes, to, sizeof bytes);
  EXPECT_EQ((std::vector<int>(bytes, bytes + 8)),
            (std::vector<int>{0x11, 0x22, 0x33, 0xFF, 0xFF, 0x00, 0x80, 0xFF}));
}

struct Case {
  const char* name;
  std::int32_t width, height;
  saver::ZoomMode zoom;
  gfx::Rect picture;  // where the frame lands on the canvas
};

class PageTargetZoom : public ::testing::TestWithParam<Case> {};

// Only the changed parts are converted, and the picture is still exactly the whole frame
// scaled afresh; every pixel that changed lies in a part the page is told to put.
TEST_P(PageTargetZoom, ChangedPartsGiveTheWholeFramesPicture) {
  const Case& c = GetParam();
  PageTarget target;
  const gfx::Rect screen = target.Layout(c.width, c.height, c.zoom);
  gfx::Bitmap frame = Pattern(800, 600);
  // The scene centres the playfield on the screen it draws for.
  const int x = (screen.Width() - 800) / 2;
  const int y = (screen.Height() - 600) / 2;
  target.FillRect({0, 0, screen.Width(), screen.Height()}, gfx::kBlack);
  target.Draw(x, y, frame);
  EXPECT_EQ(target.picture_rect(), c.picture);
  PageTarget::Puts first = target.TakePuts();
  EXPECT_TRUE(first.clear);
  ASSERT_EQ(first.rects.size(), 1u);
  EXPECT_EQ(first.rects[0], (gfx::Rect{0, 0, c.picture.Width(), c.picture.Height()}));
  EXPECT_EQ(std::vector<std::uint32_t>(target.picture(), target.picture() + gfx::Area(c.picture)),
            Expected(target));

  const std::vector<std::vector<gfx::Rect>> frames = {
      {{10, 10, 50, 40}},
      {{0, 0, 1, 1}, {799, 599, 800, 600}, {300, 200, 301, 260}},
      {{100, 100, 180, 140}, {120, 110, 200, 150}, {100, 100, 180, 140}},
  };
  gfx::Color colour = 0x00123456u;
  for (const std::vector<gfx::Rect>& changed : frames) {
    const std::vector<std::uint32_t> before(target.picture(),
                                            target.picture() + gfx::Area(c.picture));
    for (const gfx::Rect& r : changed) Paint(frame, r, colour += 0x00050301u);
    target.DrawChanged(x, y, frame, changed);
    const PageTarget::Puts puts = target.TakePuts();
    EXPECT_FALSE(puts.clear);
    const std::vector<std::uint32_t> after(target.picture(),
                                           target.picture() + gfx::Area(c.picture));
    ASSERT_EQ(after, Expected(target));
    std::int64_t put_area = 0;
    for (const gfx::Rect& r : puts.rects) put_area += gfx::Area(r);
    EXPECT_LT(put_area, gfx::Area(c.picture) / 4) << "only the changed parts are put";
    for (int py = 0; py < c.picture.Height(); ++py) {
      for (int px = 0; px < c.picture.Width(); ++px) {
        const std::size_t i = static_cast<std::size_t>(py) * c.picture.Width() + px;
        if (before[i] == after[i]) continue;
        bool covered = false;
        for (const gfx::Rect& r : puts.rects) {
          covered |= gfx::Contains(r, {px, py, px + 1, py + 1});
        }
        ASSERT_TRUE(covered) << "pixel " << px << "," << py << " changed but is not put";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Zooms, PageTargetZoom,
    ::testing::Values(
        Case{"AsDesignedCentred", 1000, 700, saver::ZoomMode::AsDesigned, {100, 50, 900, 650}},
        Case{"AsDesignedSmallerThanPlayfield",
             640,
             480,
             saver::ZoomMode::AsDesigned,
             {-80, -60, 720, 540}},
        Case{"SharpTwice", 1700, 1300, saver::ZoomMode::Sharp, {50, 50, 1650, 1250}},
        Case{"FillEnlarged", 1000, 700, saver::ZoomMode::Fill, {33, 0, 966, 700}},
        Case{"FillReduced", 500, 400, saver::ZoomMode::Fill, {0, 12, 500, 387}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PageTarget, FrameAtAnotherPlaceIsPutWholeOnACleanCanvas) {
  PageTarget target;
  target.Layout(1000, 700, saver::ZoomMode::AsDesigned);
  const gfx::Bitmap frame = Pattern(800, 600);
  target.Draw(100, 50, frame);
  target.TakePuts();
  const gfx::Rect small{5, 5, 6, 6};
  target.DrawChanged(0, 0, frame, {&small, 1});
  const PageTarget::Puts puts = target.TakePuts();
  EXPECT_TRUE(puts.clear);
  ASSERT_EQ(puts.rects.size(), 1u);
  EXPECT_EQ(puts.rects[0], (gfx::Rect{0, 0, 800, 600}));
  EXPECT_EQ(target.picture_rect(), (gfx::Rect{0, 0, 800, 600}));
}

TEST(PageTarget, NewLayoutShowsTheHeldFrameAtOnce) {
  PageTarget target;
  target.Layout(800, 600, saver::ZoomMode::Sharp);
  target.Draw(0, 0, Pattern(800, 600));
  target.TakePuts();
  // The window doubled: the frame is scaled into it before the next frame comes.
  EXPECT_EQ(target.Layout(1600, 1200, saver::ZoomMode::Sharp), (gfx::Rect{0, 0, 800, 600}));
  const PageTarget::Puts puts = target.TakePuts();
  EXPECT_TRUE(puts.clear);
  EXPECT_EQ(target.picture_rect(), (gfx::Rect{0, 0, 1600, 1200}));
  EXPECT_EQ(std::vector<std::uint32_t>(target.picture(), target.picture() + 1600 * 1200),
            Expected(target));
  // Not scaled: the scene draws for the whole canvas, and the frame moves where it says.
  EXPECT_EQ(target.Layout(1000, 700, saver::ZoomMode::AsDesigned), (gfx::Rect{0, 0, 1000, 700}));
  target.MoveFrame(100, 50);
  target.TakePuts();
  EXPECT_EQ(target.picture_rect(), (gfx::Rect{100, 50, 900, 650}));
}

TEST(ReachOfChange, CoversEveryFilteredPixelThatReadsTheChange) {
  // One source pixel changed among 800 scaled to 1000 and to 500: the destination pixels
  // whose two taps include it must all be inside the reach.
  for (const int dest : {1000, 500, 2400}) {
    for (const int changed : {0, 1, 399, 798, 799}) {
      std::int32_t first = 0, end = 0;
      ReachOfChange(changed, changed + 1, 800, dest, first, end);
      for (int t = 0; t < dest; ++t) {
        const double pos = (t + 0.5) * 800.0 / dest - 0.5;
        const int lo = pos <= 0 ? 0 : static_cast<int>(pos);
        const int hi = std::min(lo + 1, 799);
        if (lo == changed || hi == changed) {
          EXPECT_TRUE(t >= first && t < end) << dest << " " << changed << " " << t;
        }
      }
      EXPECT_GE(first, 0);
      EXPECT_LE(end, dest);
    }
  }
}

}  // namespace
}  // namespace vorn::web
