/*
 * Checks how the primary monitor is picked from a list and where it lies inside a window. A table
 * drives PrimaryInWindow, which falls back to the whole window when no monitor fits; VirtualScreen
 * and PrimaryMonitor get tests of their own. Rectangles are written as left, top, right, bottom,
 * so a width is right minus left.
 */
#include "saver/monitor_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorn::saver {
namespace {

struct Placement {
  // Becomes the suffix of the generated test's name, so it must be unique in the table and hold
  // only letters, digits and underscores.
  std::string name;
  // Order matters: the first usable flagged monitor wins, and with no flag and none at the origin
  // the first in the list does.
  std::vector<Monitor> monitors;
  gfx::Rect window;  // virtual-desktop coordinates
  // The monitor's corners minus the window's origin, cut to the window. With the window at (-1280,
  // -256), a primary of {0, 0, 1024, 768} becomes {1280, 256, 2304, 1024}.
  gfx::Rect want;    // the primary monitor in window coordinates
};

class PrimaryInWindowTable : public ::testing::TestWithParam<Placement> {};

TEST_P(PrimaryInWindowTable, FindsThePrimaryMonitorInTheWindow) {
  const Placement& p = GetParam();
  EXPECT_EQ(PrimaryInWindow(p.monitors, p.window), p.want);
}

// The layouts met in practice: the window covers the whole virtual screen, as both
// platforms' full-screen windows do.
INSTANTIATE_TEST_SUITE_P(
    Layouts, PrimaryInWindowTable,
    ::testing::Values(
        Placement{
            "one_monitor", {{{0, 0, 1920, 1080}, true}}, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        Placement{"primary_left_of_a_taller_one",
                  {{{0, 0, 1024, 768}, true}, {{1024, 0, 2304, 1024}, false}},
                  {0, 0, 2304, 1024},
                  {0, 0, 1024, 768}},
        Placement{"primary_right_of_the_other_negative_origin",
                  {{{-1280, -256, 0, 768}, false}, {{0, 0, 1024, 768}, true}},
                  {-1280, -256, 1024, 768},
                  {1280, 256, 2304, 1024}},
        Placement{"primary_below_the_other",
                  {{{0, -1080, 1920, 0}, false}, {{0, 0, 1920, 1080}, true}},
                  {0, -1080, 1920, 1080},
                  {0, 1080, 1920, 2160}},
        // X11: the root's origin is (0, 0) and the primary may lie anywhere in it.
        Placement{"x11_primary_second_in_the_list",
                  {{{0, 0, 1280, 1024}, false}, {{1280, 256, 2304, 1024}, true}},
                  {0, 0, 2304, 1024},
                  {1280, 256, 2304, 1024}},
        // Without any flag (Xinerama lists no primary): the monitor at the origin.
        Placement{"no_flag_takes_the_origin",
                  {{{1024, 0, 2304, 1024}, false}, {{0, 0, 1024, 768}, false}},
                  {0, 0, 2304, 1024},
                  {0, 0, 1024, 768}},
        Placement{"no_flag_no_origin_takes_the_first",
                  {{{100, 0, 900, 600}, false}, {{900, 0, 1700, 600}, false}},
                  {0, 0, 1700, 600},
                  {100, 0, 900, 600}},
        Placement{"two_flags_take_the_first",
                  {{{0, 0, 800, 600}, true}, {{800, 0, 1600, 600}, true}},
                  {0, 0, 1600, 600},
                  {0, 0, 800, 600}},
        // What cannot be trusted falls back to the whole window.
        Placement{"no_monitor", {}, {0, 0, 1024, 768}, {0, 0, 1024, 768}},
        Placement{"only_empty_monitors",
                  {{{0, 0, 0, 768}, true}, {{5, 5, 5, 5}, false}},
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 768}},
        Placement{"an_empty_flagged_one_is_skipped",
                  {{{0, 0, 0, 0}, true}, {{1024, 0, 2048, 768}, true}},
                  {0, 0, 2048, 768},
                  {1024, 0, 2048, 768}},
        Placement{"primary_outside_the_window",
                  {{{3000, 0, 4000, 768}, true}},
                  {0, 0, 1024, 768},
                  {0, 0, 1024, 768}},
        Placement{"primary_partly_outside_is_cut",
                  {{{-100, 0, 924, 768}, true}},
                  {0, 0, 1024, 768},
                  {0, 0, 924, 768}},
        Placement{"an_empty_window", {{{0, 0, 800, 600}, true}}, {0, 0, 0, 0}, {0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<Placement>& info) { return info.param.name; });

TEST(VirtualScreen, HoldsEveryMonitorAndSkipsEmptyOnes) {
  EXPECT_EQ(VirtualScreen({}), gfx::Rect{});
  EXPECT_EQ(VirtualScreen({{{0, 0, 1024, 768}, true}}), (gfx::Rect{0, 0, 1024, 768}));
  // The third monitor has no width (7 to 7) but reaches down to 900; if it counted, the bottom
  // would be 900 instead of 768.
  EXPECT_EQ(
      VirtualScreen(
          {{{-1280, -256, 0, 768}, false}, {{0, 0, 1024, 768}, true}, {{7, 7, 7, 900}, false}}),
      (gfx::Rect{-1280, -256, 1024, 768}));
}

// Unlike PrimaryInWindow, which has a window to fall back on, PrimaryMonitor reports the lack of a
// monitor as an empty optional.
TEST(PrimaryMonitor, NothingWithoutAUsableMonitor) {
  EXPECT_FALSE(PrimaryMonitor({}).has_value());
  // Right 5 lies left of left 10, so the width is negative and the monitor counts as empty despite
  // its flag and its positive height.
  EXPECT_FALSE(PrimaryMonitor({{{10, 10, 5, 20}, true}}).has_value());
  // An unusable flagged monitor does not end the search: the unflagged one is taken, though it is
  // not at the origin.
  EXPECT_EQ(PrimaryMonitor({{{10, 10, 5, 20}, true}, {{1, 2, 3, 4}, false}}),
            (gfx::Rect{1, 2, 3, 4}));
}

}  // namespace
}  // namespace vorn::saver
