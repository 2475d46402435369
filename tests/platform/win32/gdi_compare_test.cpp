// The canvas draws what GDI draws: the same operations done by GDI on a DIB section and
// by our Canvas on a Bitmap must give the same pixels. Runs on Windows (Wine in CI).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"

namespace vorn::gfx {
namespace {

// A 32-bit top-down DIB section selected into a memory DC.
class Dib {
 public:
  Dib(int w, int h) : w_(w), h_(h) {
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, reinterpret_cast<void**>(&px_), nullptr, 0);
    old_ = SelectObject(dc_, bmp_);
  }
  ~Dib() {
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
  }
  HDC dc() const { return dc_; }
  void Load(const Bitmap& b) {
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) px_[y * w_ + x] = b.Pixel(x, y);
  }
  Bitmap Read() const {
    Bitmap b(w_, h_);
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x) b.SetPixel(x, y, px_[y * w_ + x] & 0xFFFFFF);
    return b;
  }

 private:
  int w_, h_;
  HDC dc_;
  HBITMAP bmp_;
  HGDIOBJ old_;
  std::uint32_t* px_ = nullptr;
};

// A source picture where every pixel has its own colour, so a wrong pick shows.
Bitmap Numbered(int w, int h) {
  Bitmap b(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) b.SetPixel(x, y, static_cast<Color>(y * 1000 + x + 1));
  return b;
}

std::string Diff(const Bitmap& ours, const Bitmap& gdi) {
  std::string out;
  int count = 0;
  for (int y = 0; y < ours.height(); ++y)
    for (int x = 0; x < ours.width(); ++x)
      if (ours.Pixel(x, y) != gdi.Pixel(x, y)) {
        if (++count <= 8) {
          char line[96];
          std::snprintf(line, sizeof line, " (%d,%d) ours %06x gdi %06x", x, y, ours.Pixel(x, y),
                        gdi.Pixel(x, y));
          out += line;
        }
      }
  return count == 0 ? "" : std::to_string(count) + " pixels differ:" + out;
}

struct StretchCase {
  Rect to;
  Rect from;
};

TEST(GdiCompare, StretchedCopiesPickTheSamePixels) {
  // The scene's own stretches (explosions, shield ring, icons, labels, cards, title
  // zoom) and awkward ratios, some reaching past the destination's edges.
  const StretchCase cases[] = {
      {{0, 0, 128, 128}, {0, 0, 64, 64}},    {{0, 0, 32, 32}, {0, 0, 64, 64}},
      {{0, 0, 64, 64}, {0, 0, 70, 70}},      {{0, 0, 100, 20}, {4, 2, 80, 18}},
      {{0, 0, 183, 25}, {0, 0, 193, 30}},    {{0, 0, 16, 17}, {0, 0, 16, 19}},
      {{0, 0, 96, 96}, {0, 0, 64, 64}},      {{0, 0, 160, 80}, {0, 0, 192, 54}},
      {{0, 0, 160, 80}, {0, 0, 127, 30}},    {{3, 5, 10, 12}, {1, 1, 4, 4}},
      {{-20, -7, 150, 90}, {0, 0, 64, 64}},  {{100, 50, 300, 200}, {0, 0, 200, 100}},
      {{0, 0, 8, 4}, {0, 0, 200, 100}},      {{0, 0, 440, 220}, {0, 0, 200, 100}},
      {{10, 10, 11, 11}, {0, 0, 200, 100}},  {{0, 0, 37, 29}, {5, 3, 198, 97}},
  };
  const Bitmap src = Numbered(200, 100);
  Dib src_dib(200, 100);
  src_dib.Load(src);
  for (const StretchCase& c : cases) {
    Bitmap ours(220, 160, Rgb(9, 9, 9));
    Dib gdi(220, 160);
    gdi.Load(ours);
    Canvas(ours).CopyRect(c.to, src, c.from);
    SetStretchBltMode(gdi.dc(), COLORONCOLOR);
    StretchBlt(gdi.dc(), c.to.left, c.to.top, c.to.Width(), c.to.Height(), src_dib.dc(),
               c.from.left, c.from.top, c.from.Width(), c.from.Height(), SRCCOPY);
    EXPECT_EQ(Diff(ours, gdi.Read()), "")
        << "to (" << c.to.left << "," << c.to.top << ")-(" << c.to.right << "," << c.to.bottom
        << ") from (" << c.from.left << "," << c.from.top << ")-(" << c.from.right << ","
        << c.from.bottom << ")";
  }
}

TEST(GdiCompare, FillRectClipsAndExcludesRightAndBottom) {
  const Rect rects[] = {{2, 3, 9, 7}, {-5, -5, 4, 4}, {30, 20, 50, 40}, {5, 5, 5, 9}, {7, 7, 3, 3}};
  for (const Rect& r : rects) {
    Bitmap ours(40, 30);
    Dib gdi(40, 30);
    gdi.Load(ours);
    Canvas(ours).FillRect(r, Rgb(200, 100, 50));
    HBRUSH brush = CreateSolidBrush(RGB(200, 100, 50));
    RECT wr{r.left, r.top, r.right, r.bottom};
    FillRect(gdi.dc(), &wr, brush);
    DeleteObject(brush);
    EXPECT_EQ(Diff(ours, gdi.Read()), "") << r.left << "," << r.top << "," << r.right << ","
                                          << r.bottom;
  }
}

// Lines of the pen widths the scene uses (1 for completeness, 3 for shots, 4 for bars)
// in every direction, clipped at the edges too.
TEST(GdiCompare, LinesCoverTheSamePixels) {
  std::mt19937 gen(12345);
  std::uniform_int_distribution<int> coord(-6, 45);
  for (int width : {1, 3, 4}) {
    for (int i = 0; i < 400; ++i) {
      const int x0 = coord(gen), y0 = coord(gen), x1 = coord(gen), y1 = coord(gen);
      Bitmap ours(40, 40);
      Dib gdi(40, 40);
      gdi.Load(ours);
      Canvas canvas(ours);
      canvas.pen = {kRed, width};
      canvas.MoveTo(x0, y0);
      canvas.LineTo(x1, y1);
      HPEN pen = CreatePen(PS_SOLID, width, RGB(255, 0, 0));
      HGDIOBJ old = SelectObject(gdi.dc(), pen);
      MoveToEx(gdi.dc(), x0, y0, nullptr);
      LineTo(gdi.dc(), x1, y1);
      SelectObject(gdi.dc(), old);
      DeleteObject(pen);
      EXPECT_EQ(Diff(ours, gdi.Read()), "")
          << "width " << width << " from (" << x0 << "," << y0 << ") to (" << x1 << "," << y1
          << ")";
    }
  }
}

}  // namespace
}  // namespace vorn::gfx
