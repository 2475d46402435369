// What the saver learns of the outputs, against a compositor in the test's own process: their
// names through the wl_output a toolkit holds, their modes and turns, and the picture of a
// turned output, upright.
#include <gtest/gtest.h>
#include <wayland-client.h>

#include <cstring>
#include <string>
#include <vector>

#include "fake_compositor.h"
#include "platform/wayland/desktop_capture.h"
#include "platform/wayland/output_details.h"

namespace vorn::wayland {
namespace {

using fake::FakeCompositor;

// The upright picture of a test output: every pixel its own colour.
std::uint32_t Upright(std::int32_t x, std::int32_t y) {
  return 0xff000000u | (static_cast<std::uint32_t>(x) << 12) | static_cast<std::uint32_t>(y);
}

// The output's framebuffer for an upright picture of width x height: flipped around the
// vertical axis for the flipped transforms, then turned a quarter counter-clockwise (as the
// screen shows it) per step, as wl_output's transform describes it. Each framebuffer pixel is
// placed by turning the picture forwards, the saver looks it up backwards.
std::vector<std::uint32_t> Framebuffer(std::int32_t width, std::int32_t height,
                                       std::int32_t transform, std::int32_t& fb_width,
                                       std::int32_t& fb_height) {
  std::vector<std::uint32_t> picture;
  std::int32_t w = width, h = height;
  for (std::int32_t y = 0; y < h; ++y) {
    for (std::int32_t x = 0; x < w; ++x) {
      picture.push_back(Upright((transform & 4) != 0 ? w - 1 - x : x, y));
    }
  }
  for (int turn = 0; turn < (transform & 3); ++turn) {
    // A quarter counter-clockwise: the top row becomes the left column, read upwards.
    std::vector<std::uint32_t> turned(picture.size());
    for (std::int32_t y = 0; y < h; ++y) {
      for (std::int32_t x = 0; x < w; ++x) {
        turned[static_cast<std::size_t>(w - 1 - x) * h + y] =
            picture[static_cast<std::size_t>(y) * w + x];
      }
    }
    picture = std::move(turned);
    std::swap(w, h);
  }
  fb_width = w;
  fb_height = h;
  return picture;
}

FakeCompositor::Output MakeOutput(const std::string& name, std::int32_t x, std::int32_t y,
                                  std::int32_t width, std::int32_t height,
                                  std::int32_t transform = WL_OUTPUT_TRANSFORM_NORMAL,
                                  bool y_invert = false) {
  FakeCompositor::Output o;
  o.name = name;
  o.x = x;
  o.y = y;
  o.transform = transform;
  o.framebuffer = Framebuffer(width, height, transform, o.mode_width, o.mode_height);
  o.y_invert = y_invert;
  return o;
}

// A toolkit's connection: it binds every output at version 2 (as GTK 3 does, without names)
// and keeps them; the saver gets only those wl_outputs.
struct Toolkit {
  explicit Toolkit(FakeCompositor& compositor)
      : display(wl_display_connect_to_fd(compositor.client_fd())) {
    wl_registry* registry = wl_display_get_registry(display);
    static constexpr wl_registry_listener kListener{
        [](void* data, wl_registry* r, std::uint32_t name, const char* interface, std::uint32_t) {
          if (std::strcmp(interface, wl_output_interface.name) != 0) return;
          static_cast<std::vector<wl_output*>*>(data)->push_back(
              static_cast<wl_output*>(wl_registry_bind(r, name, &wl_output_interface, 2)));
        },
        [](void*, wl_registry*, std::uint32_t) {}};
    wl_registry_add_listener(registry, &kListener, &outputs);
    wl_display_roundtrip(display);
    wl_registry_destroy(registry);
  }
  ~Toolkit() {
    for (wl_output* o : outputs) wl_output_destroy(o);
    wl_display_disconnect(display);
  }
  wl_display* display;
  std::vector<wl_output*> outputs;
};

TEST(DescribeOutputs, NamesComeThroughTheToolkitsOwnOutputsNotBySize) {
  // Two outputs of the same size, one turned: only the name tells them apart, and the turned
  // one's mode differs from the size it shows.
  for (const bool xdg : {true, false}) {
    SCOPED_TRACE(xdg ? "with xdg-output" : "without xdg-output: by position");
    FakeCompositor compositor({MakeOutput("DP-1", 0, 0, 16, 8),
                               MakeOutput("HDMI-A-2", 16, 0, 16, 8, WL_OUTPUT_TRANSFORM_90)},
                              xdg);
    Toolkit toolkit(compositor);
    ASSERT_EQ(toolkit.outputs.size(), 2u);
    // Asked in the other order, as a toolkit may list them.
    const std::vector<MonitorOutput> monitors{{toolkit.outputs[1], 16, 0},
                                              {toolkit.outputs[0], 0, 0}};
    const std::vector<OutputDetails> details = DescribeOutputs(toolkit.display, monitors);
    ASSERT_EQ(details.size(), 2u);
    EXPECT_TRUE(details[0].known);
    EXPECT_EQ(details[0].name, "HDMI-A-2");
    EXPECT_EQ(details[0].transform, WL_OUTPUT_TRANSFORM_90);
    EXPECT_EQ(details[0].mode_width, 8);  // the mode as scanned out, turned
    EXPECT_EQ(details[0].mode_height, 16);
    EXPECT_EQ(details[0].width(), 16);  // the output as seen
    EXPECT_EQ(details[0].height(), 8);
    EXPECT_EQ(details[1].name, "DP-1");
    EXPECT_EQ(details[1].width(), 16);
    // The toolkit's connection carries on untouched: nothing of ours is left on it.
    EXPECT_GE(wl_display_roundtrip(toolkit.display), 0);
  }
}

TEST(DescribeOutputs, AMonitorWithNoMatchIsUnknown) {
  FakeCompositor compositor({MakeOutput("DP-1", 0, 0, 16, 8)}, false);
  Toolkit toolkit(compositor);
  // Nothing lies at that position, and without xdg-output there is no name to go by.
  const auto details = DescribeOutputs(toolkit.display, {{toolkit.outputs[0], 99, 99}});
  ASSERT_EQ(details.size(), 1u);
  EXPECT_FALSE(details[0].known);
  EXPECT_TRUE(DescribeOutputs(nullptr, {{nullptr, 0, 0}}).at(0).name.empty());
}

TEST(CaptureOutput, TheDesktopOfATurnedOutputComesUpright) {
  for (std::int32_t transform = 0; transform < 8; ++transform) {
    for (const bool y_invert : {false, true}) {
      SCOPED_TRACE("transform " + std::to_string(transform) + (y_invert ? ", y inverted" : ""));
      const std::int32_t width = 6, height = 4;  // as the output shows it
      FakeCompositor compositor({MakeOutput("DP-1", 0, 0, width, height, transform, y_invert)});
      Toolkit toolkit(compositor);
      const gfx::Bitmap picture =
          CaptureOutput(toolkit.display, toolkit.outputs.at(0), transform, 2000);
      ASSERT_EQ(picture.width(), width);
      ASSERT_EQ(picture.height(), height);
      int wrong = 0;
      for (std::int32_t y = 0; y < height; ++y) {
        for (std::int32_t x = 0; x < width; ++x) {
          wrong += (picture.Row(y)[x] & 0xffffffu) != (Upright(x, y) & 0xffffffu) ? 1 : 0;
        }
      }
      EXPECT_EQ(wrong, 0);
    }
  }
}

TEST(UprightPicture, SizesThatDoNotFitGiveNothing) {
  const std::vector<std::uint8_t> bytes(64);
  EXPECT_TRUE(UprightPicture(bytes.data(), 4, 4, 15, 0, false).empty());  // stride too short
  EXPECT_TRUE(UprightPicture(bytes.data(), 0, 4, 16, 0, false).empty());
  EXPECT_TRUE(UprightPicture(nullptr, 4, 4, 16, 0, false).empty());
  EXPECT_EQ(UprightPicture(bytes.data(), 4, 4, 16, 1, false).width(), 4);
}

}  // namespace
}  // namespace vorn::wayland
