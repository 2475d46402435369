#include "platform/linux/layout.h"

#include <gtest/gtest.h>

namespace vorn::linux_host {
namespace {

TEST(FrameLayout, Cases) {
  struct Case {
    int w, h;
    bool fit;
    int logical_w, logical_h;
    bool scaled;
    gfx::Rect dest;
  };
  const Case cases[] = {
      // Full screen and preview draw as they are, whatever the size.
      {1024, 768, false, 1024, 768, false, {0, 0, 1024, 768}},
      {152, 112, false, 152, 112, false, {0, 0, 152, 112}},
      // A hack window at least as large as the playfield is the screen the game draws for.
      {800, 600, true, 800, 600, false, {0, 0, 800, 600}},
      {1920, 1080, true, 1920, 1080, false, {0, 0, 1920, 1080}},
      // Smaller in either direction: the playfield shrunk to fit, centred.
      {400, 300, true, 800, 600, true, {0, 0, 400, 300}},
      {320, 300, true, 800, 600, true, {0, 30, 320, 270}},
      {1000, 500, true, 800, 600, true, {167, 0, 833, 500}},
      {799, 600, true, 800, 600, true, {0, 0, 799, 599}},
      {1, 1, true, 800, 600, true, {0, 0, 1, 1}},
      {0, -4, true, 800, 600, true, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.fit ? " fit" : ""));
    const FrameLayout l = LayoutFor(c.w, c.h, c.fit);
    EXPECT_EQ(l.logical_width, c.logical_w);
    EXPECT_EQ(l.logical_height, c.logical_h);
    EXPECT_EQ(l.scaled, c.scaled);
    EXPECT_EQ(l.dest, c.dest);
  }
}

TEST(FrameLayout, ZoomScalesTheWholeWindowButNeverTheSmallHackFit) {
  using saver::ZoomMode;
  struct Case {
    int w, h;
    bool fit;
    ZoomMode zoom;
    bool scaled;
    bool smooth;
    gfx::Rect dest;
  };
  const Case cases[] = {
      {1920, 1200, false, ZoomMode::Sharp, true, false, {160, 0, 1760, 1200}},
      {1280, 1024, false, ZoomMode::Fill, true, true, {0, 32, 1280, 992}},
      {1920, 1200, false, ZoomMode::AsDesigned, false, false, {0, 0, 1920, 1200}},
      {1024, 768, false, ZoomMode::Sharp, false, false, {0, 0, 1024, 768}},  // k would be 1
      // A hack window that holds the playfield zooms like the full screen.
      {2560, 1440, true, ZoomMode::Fill, true, true, {320, 0, 2240, 1440}},
      // One that does not keeps the shrinking fit, whatever the choice.
      {400, 300, true, ZoomMode::Fill, true, false, {0, 0, 400, 300}},
      {400, 300, true, ZoomMode::Sharp, true, false, {0, 0, 400, 300}},
      // Full screen on a screen smaller than the playfield: Fill shrinks it smoothly.
      {640, 480, false, ZoomMode::Fill, true, true, {0, 0, 640, 480}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.fit ? " fit" : "") << " zoom "
                                    << static_cast<int>(c.zoom));
    const FrameLayout l = LayoutFor(c.w, c.h, c.fit, c.zoom);
    EXPECT_EQ(l.scaled, c.scaled);
    EXPECT_EQ(l.smooth, c.smooth);
    EXPECT_EQ(l.dest, c.dest);
    EXPECT_EQ(l.logical_width, c.scaled ? 800 : c.w);
    EXPECT_EQ(l.logical_height, c.scaled ? 600 : c.h);
  }
}

}  // namespace
}  // namespace vorn::linux_host
