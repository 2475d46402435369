// The preview drawn by the real preview code, in this process, inside a 152 x 112 host window
// of ours: Wine shows a child window's pixels when its own process owns the parent, so here
// the frames can be read back from the host's device context.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "gdi.h"
#include "gfx/bitmap.h"
#include "gfx/bmp.h"
#include "preview.h"
#include "process_support.h"
#include "support/bmp_writer.h"

namespace vorn::win32 {
namespace {

constexpr int kWidth = 152;
constexpr int kHeight = 112;
// Where the 64 x 64 asteroid sits: (152 div 2 - 32, 112 div 2 - 32).
constexpr gfx::Rect kRock{44, 24, 108, 88};

struct Captures {
  HWND host = nullptr;
  std::vector<gfx::Bitmap> frames;
};
Captures* g_captures = nullptr;

// Two looks at the host, 600 ms apart, then the host goes away, which ends the preview.
void CALLBACK Look(HWND host, UINT, UINT_PTR, DWORD) {
  HDC dc = GetDC(host);
  g_captures->frames.push_back(ReadDc(dc, 0, 0, kWidth, kHeight));
  ReleaseDC(host, dc);
  if (g_captures->frames.size() == 1) {
    SetTimer(host, 1, 600, &Look);
  } else {
    KillTimer(host, 1);
    DestroyWindow(host);
  }
}

bool Inside(const gfx::Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

TEST(PreviewDrawing, LoneAsteroidTurnsInTheMiddleOfABlackArea) {
  Captures captures;
  g_captures = &captures;
  // White, so any part of it that the preview does not cover shows.
  captures.host = test::MakeWindow("preview host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight);
  ASSERT_NE(captures.host, nullptr);
  SetTimer(captures.host, 1, 2500, &Look);

  RunPreview(captures.host);  // returns when the host window is destroyed
  g_captures = nullptr;

  ASSERT_EQ(captures.frames.size(), 2u);
  for (const gfx::Bitmap& frame : captures.frames) {
    ASSERT_EQ(frame.width(), kWidth);
    int lit_inside = 0;
    int lit_outside = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (frame.Pixel(x, y) == gfx::kBlack) continue;
        (Inside(kRock, x, y) ? lit_inside : lit_outside)++;
      }
    }
    EXPECT_EQ(lit_outside, 0) << "only the asteroid's square may be lit";
    EXPECT_GT(lit_inside, 64 * 64 / 4) << "the asteroid fills a good part of its square";
  }
  EXPECT_NE(captures.frames[0], captures.frames[1]) << "the asteroid turns";

  if (const char* out = std::getenv("VORN_PREVIEW_SHOT")) {
    const std::vector<std::uint8_t> bmp = gfx::WriteBmp32(captures.frames[1]);
    if (std::FILE* file = std::fopen(out, "wb")) {
      std::fwrite(bmp.data(), 1, bmp.size(), file);
      std::fclose(file);
    }
  }
}

// A handle that names no window: the preview ends at once, having made nothing.
TEST(PreviewDrawing, NoHostWindowEndsAtOnce) {
  HWND gone = test::MakeWindow("gone", WS_POPUP, 0, 0, 10, 10);
  DestroyWindow(gone);
  RunPreview(gone);
  RunPreview(nullptr);
  EXPECT_EQ(FindWindowA("SaverPreviewWindow", nullptr), nullptr);
}

}  // namespace
}  // namespace vorn::win32
