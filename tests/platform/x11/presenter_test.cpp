// The way pictures reach a window, checked on the pixels an X server (an Xvfb of the test's
// own) shows afterwards: parts sent on their own must leave the window exactly as sending the
// whole picture would, with or without shared memory, scaled by the server or not.
// GoogleTest first: Xlib's None and Bool macros would break its templates.
#include <gtest/gtest.h>
// clang-format off
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// clang-format on
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "platform/linux/layout.h"
#include "platform/x11/buffered_window_target.h"
#include "platform/x11/window_presenter.h"

namespace vorn::x11 {
namespace {

// An Xvfb on a display number it picks itself, for the whole test program; with or without
// the shared memory extension.
class OwnServer {
 public:
  explicit OwnServer(bool shm) {
    int fds[2];
    if (pipe(fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
             "tcp", "-extension", shm ? "XTEST" : "MIT-SHM", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes the number and then a newline, maybe in two writes; it ends itself
    // when the second finds the pipe closed.
    std::string number;
    char c = 0;
    while (pid_ > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    close(fds[0]);
    if (number.empty()) return;
    display_ = XOpenDisplay((":" + number).c_str());
  }
  ~OwnServer() {
    if (display_ != nullptr) XCloseDisplay(display_);
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  Display* display() const { return display_; }

 private:
  pid_t pid_ = -1;
  Display* display_ = nullptr;
};

OwnServer& Server(bool shm) {
  static OwnServer with(true);
  static OwnServer without(false);
  return shm ? with : without;
}

class PresenterTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    d_ = Server(GetParam()).display();
    if (d_ == nullptr) GTEST_SKIP() << "no Xvfb to run against";
    const int screen = DefaultScreen(d_);
    window_ = XCreateSimpleWindow(d_, RootWindow(d_, screen), 0, 0, 320, 240, 0, 0, 0);
    XMapWindow(d_, window_);
    XSync(d_, False);
  }
  void TearDown() override {
    if (d_ == nullptr) return;
    XDestroyWindow(d_, window_);
    XSync(d_, False);
  }

  std::unique_ptr<WindowPresenter> NewPresenter() {
    const int screen = DefaultScreen(d_);
    return std::make_unique<WindowPresenter>(d_, window_, DefaultVisual(d_, screen),
                                             DefaultDepth(d_, screen));
  }

  // The window's pixels in the rectangle, as 0x00RRGGBB.
  gfx::Bitmap Read(const gfx::Rect& r) {
    XSync(d_, False);
    XImage* image = XGetImage(d_, window_, r.left, r.top, static_cast<unsigned>(r.Width()),
                              static_cast<unsigned>(r.Height()), AllPlanes, ZPixmap);
    gfx::Bitmap out(r.Width(), r.Height());
    if (image == nullptr) return out;
    for (int y = 0; y < r.Height(); ++y) {
      for (int x = 0; x < r.Width(); ++x) {
        out.SetPixel(x, y, static_cast<gfx::Color>(XGetPixel(image, x, y) & 0xFFFFFF));
      }
    }
    XDestroyImage(image);
    return out;
  }

  Display* d_ = nullptr;
  Window window_ = None;
};

// A picture with something different in every pixel, so that a shifted or missing part shows.
gfx::Bitmap Pattern(int width, int height, int seed) {
  gfx::Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      b.SetPixel(x, y, gfx::Rgb((x * 7 + seed) & 255, (y * 5 + seed * 3) & 255, (x ^ y) & 255));
    }
  }
  return b;
}

void ExpectSame(const gfx::Bitmap& shown, const gfx::Bitmap& expected, int at_x, int at_y) {
  int wrong = 0;
  for (int y = 0; y < expected.height(); ++y) {
    for (int x = 0; x < expected.width(); ++x) {
      if (shown.Pixel(at_x + x, at_y + y) != expected.Pixel(x, y) && ++wrong <= 3) {
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") shows " << std::hex
                      << shown.Pixel(at_x + x, at_y + y) << ", expected " << expected.Pixel(x, y);
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

// Frame two differs from frame one in a few places: a block, a single pixel in the middle of
// an otherwise equal part, and a part that is listed but drawn the same.
struct TwoFrames {
  gfx::Bitmap first = Pattern(200, 150, 1);
  gfx::Bitmap second = first;
  std::vector<gfx::Rect> parts = {{10, 10, 60, 40}, {100, 50, 180, 120}, {0, 130, 200, 150}};
  TwoFrames() {
    for (int y = 12; y < 30; ++y) {
      for (int x = 20; x < 55; ++x) second.SetPixel(x, y, gfx::Rgb(x, 255 - y, 9));
    }
    second.SetPixel(140, 90, gfx::Rgb(255, 255, 255));
  }
};

TEST_P(PresenterTest, ChangedPartsLeaveTheWindowAsTheWholeFrameWould) {
  {
    auto presenter = NewPresenter();
    const TwoFrames frames;
    const gfx::Rect clip{0, 0, 320, 240};
    presenter->PutAt(frames.first, 30, 20, clip);
    EXPECT_EQ(presenter->UsingShm(), GetParam());
    std::vector<gfx::Rect> sent;
    presenter->PutParts(frames.second, 30, 20, clip, frames.parts, &sent);
    ExpectSame(Read(clip), frames.second, 30, 20);
    // Only the rows that differ went out; the part drawn the same sent nothing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (gfx::Rect{10, 12, 60, 30}));
    EXPECT_EQ(sent[1], (gfx::Rect{100, 90, 180, 91}));
    // The next frame is written over the same image once the server has read it.
    presenter->PutParts(frames.first, 30, 20, clip, frames.parts, &sent);
    ExpectSame(Read(clip), frames.first, 30, 20);
  }
}

TEST_P(PresenterTest, AFrameAtAnotherPlaceIsSentWhole) {
  auto presenter = NewPresenter();
  const TwoFrames frames;
  const gfx::Rect clip{0, 0, 320, 240};
  presenter->PutAt(frames.first, 30, 20, clip);
  std::vector<gfx::Rect> sent;
  presenter->PutParts(frames.second, 40, 20, clip, frames.parts, &sent);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0], (gfx::Rect{0, 0, 200, 150}));
  ExpectSame(Read(clip), frames.second, 40, 20);
}

// A window's target over many frames, each changing a few places: all of a frame's parts go
// in one put with one wait for the server, so the shared image is written for a frame while
// the server may not have read all of the last one yet. Every frame must still show exactly
// as drawn, also the parts listed twice, overlapping or drawn again the same, and also when
// frames follow each other without anybody waiting in between.
TEST_P(PresenterTest, EveryFrameOfManyShowsAsDrawn) {
  auto presenter = NewPresenter();
  BufferedWindowTarget target(*presenter, 320, 240, false);
  std::mt19937 random(18);
  auto pick = [&](int low, int high) {
    return std::uniform_int_distribution<int>(low, high)(random);
  };
  gfx::Bitmap frame = Pattern(320, 240, 3);
  target.Draw(0, 0, frame);
  target.Present();
  int checked = 0;
  for (int n = 1; n <= 150; ++n) {
    std::vector<gfx::Rect> changed;
    const int parts = pick(1, 12);
    for (int i = 0; i < parts; ++i) {
      const int left = pick(0, 300);
      const int top = pick(0, 220);
      const gfx::Rect r{left, top, std::min(320, left + pick(1, 90)),
                        std::min(240, top + pick(1, 70))};
      // Mostly new pixels; sometimes the same drawn again, which needs nothing sent.
      if (pick(0, 4) != 0) {
        const gfx::Color c = gfx::Rgb(pick(0, 255), pick(0, 255), pick(0, 255));
        for (int y = r.top; y < r.bottom; ++y) {
          for (int x = r.left; x < r.right; ++x) frame.SetPixel(x, y, c ^ ((x * y) & 0x0F));
        }
      }
      changed.push_back(r);
      // Restored and drawn at the same place: listed twice.
      if (pick(0, 3) == 0) changed.push_back(r);
    }
    target.DrawChanged(0, 0, frame, changed);
    target.Present();
    // Most frames are read back; some follow the next one at once.
    if (n % 3 != 0) {
      SCOPED_TRACE(testing::Message() << "frame " << n);
      ExpectSame(Read({0, 0, 320, 240}), frame, 0, 0);
      ++checked;
      if (HasFailure()) return;
    }
  }
  ExpectSame(Read({0, 0, 320, 240}), frame, 0, 0);
  EXPECT_EQ(checked, 100);
}

// The server's scaling of only the changed parts against its scaling of the whole picture,
// nearest pixel and filtered, up and down.
TEST_P(PresenterTest, ScaledPartsMatchTheWholePictureScaled) {
  struct Case {
    gfx::Rect dest;
    bool smooth;
  };
  const Case cases[] = {{{10, 5, 310, 230}, true},
                        {{0, 0, 320, 240}, false},
                        {{7, 3, 107, 78}, true},
                        {{20, 10, 300, 220}, false}};
  const int screen = DefaultScreen(d_);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "dest " << c.dest.left << "," << c.dest.top << " " << c.dest.Width() << "x"
                 << c.dest.Height() << (c.smooth ? " smooth" : " sharp"));
    auto scaler =
        RenderScaler::Create(d_, window_, DefaultVisual(d_, screen), DefaultDepth(d_, screen));
    if (scaler == nullptr) GTEST_SKIP() << "no RENDER on the test server";
    linux_host::FrameLayout layout;
    layout.logical_width = 200;
    layout.logical_height = 150;
    layout.scaled = true;
    layout.zoomed = true;
    layout.smooth = c.smooth;
    layout.dest = c.dest;
    ASSERT_TRUE(scaler->SetLayout(layout));
    const TwoFrames frames;
    const gfx::Rect all{0, 0, 200, 150};
    scaler->Show(frames.first, {&all, 1}, true);
    scaler->Show(frames.second, frames.parts, false);
    const gfx::Bitmap by_parts = Read({0, 0, 320, 240});
    scaler->Show(frames.second, {&all, 1}, true);
    const gfx::Bitmap whole = Read({0, 0, 320, 240});
    ExpectSame(by_parts, whole, 0, 0);
    // And the change did show.
    const gfx::Bitmap before = [&] {
      scaler->Show(frames.first, {&all, 1}, true);
      return Read({0, 0, 320, 240});
    }();
    int differing = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) differing += before.Pixel(x, y) != whole.Pixel(x, y);
    }
    EXPECT_GT(differing, 0);
  }
}

INSTANTIATE_TEST_SUITE_P(X11, PresenterTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return info.param ? "SharedMemory" : "Socket";
                         });

}  // namespace
}  // namespace vorn::x11
