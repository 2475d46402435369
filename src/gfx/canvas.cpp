#include "gfx/canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "gfx/wide_line.h"

namespace vorn::gfx {
namespace {

// Which source pixel destination pixel i of a stretch from `src` to `dst` pixels takes:
// GDI's nearest-pixel StretchBlt (COLORONCOLOR), measured on 32-bit top-down DIB
// sections. Enlarging samples each destination pixel's centre, ties to the lower source
// pixel. Shrinking rounds differently across and down: across, it keeps the pixel that
// ends each destination pixel's span, counted from the right; down, the one nearest the
// start of the span.
int StretchColumn(int i, int src, int dst) {
  const std::int64_t s = src;
  const std::int64_t d = dst;
  if (src == dst) return i;
  if (dst > src) return static_cast<int>(((2 * i + 1) * s - 1) / (2 * d));
  if (dst == 1) return src - 2;
  return src - 1 - static_cast<int>((2 * (d - 1 - i) * s + d - 1) / (2 * d));
}

int StretchRow(int i, int src, int dst) {
  const std::int64_t s = src;
  const std::int64_t d = dst;
  if (src == dst) return i;
  if (dst > src) return static_cast<int>(((2 * i + 1) * s - 1) / (2 * d));
  return static_cast<int>((2 * i * s + d) / (2 * d));
}

struct Span {
  int first;  // first index inside, relative to the rectangle's origin
  int end;    // one past the last
};

// The part [0, length) of a run starting at `origin` that falls inside [0, limit).
Span Clip(int origin, int length, int limit) {
  const int first = std::max(0, -origin);
  const int end = std::min(length, limit - origin);
  return {first, std::max(first, end)};
}

// Rows of a round pen end for the small widths, as GDI rasterises them: row r of a
// w-wide cap covers kCapRows[w][r] pixels, centred in the w-pixel box.
constexpr int kCapTableWidths = 9;
constexpr int kCapRows[kCapTableWidths][kCapTableWidths - 1] = {{},
                                                                {1},
                                                                {2, 2},
                                                                {1, 3, 1},
                                                                {2, 4, 4, 2},
                                                                {3, 5, 5, 5, 3},
                                                                {2, 4, 6, 6, 4, 2},
                                                                {3, 5, 7, 7, 7, 5, 3},
                                                                {4, 6, 8, 8, 8, 8, 6, 4}};

// How many pixels row j of a `width`-wide round cap covers.
int RoundCapRun(int width, int j) {
  if (width < kCapTableWidths) return kCapRows[width][j];
  // Wider pens never occur in the scene; a disc that fills its box is close enough.
  const double r = width / 2.0;
  const double dy = j + 0.5 - r;
  const double half = std::sqrt(std::max(0.0, r * r - dy * dy));
  int count = static_cast<int>(std::lround(2 * half));
  if ((count - width) % 2 != 0) ++count;
  return std::clamp(count, 1, width);
}

// How many destination columns a stretched copy maps at a time: the column table lives on
// the stack, so drawing allocates nothing and shares nothing between canvases.
constexpr int kColumnChunk = 512;

// Columns xs.first ... xs.end - 1 of a stretched copy, through `columns`, the source
// column of each (indexed from xs.first).
void CopyStretchedColumns(Bitmap& dst, const Rect& to, const Bitmap& src, const Rect& from, Span xs,
                          Span ys, const int* columns) {
  const int dh = to.Height();
  const int sh = from.Height();
  // Source columns outside the source leave their destination pixels alone. The table
  // rises with i, so those are a run at either end and the rest copies unchecked.
  int first = xs.first;
  int end = xs.end;
  while (first < end && columns[first - xs.first] < 0) ++first;
  while (end > first && columns[end - 1 - xs.first] >= src.width()) --end;
  const int* table = columns + (first - xs.first);
  const int count = end - first;
  if (count <= 0) return;
  // Columns that run on one source pixel after another (a copy stretched only down) copy
  // as a block.
  bool contiguous = &dst != &src;
  for (int i = 1; i < count && contiguous; ++i) contiguous = table[i] == table[0] + i;
  // Enlarging down repeats a source row on neighbouring rows: the repeat copies the row
  // just made. Not when drawing onto the source itself, where the row made may have
  // changed the source row.
  const bool reuse_rows = &dst != &src;
  const Color* made = nullptr;
  int made_from = -1;
  for (int j = ys.first; j < ys.end; ++j) {
    const int sy = from.top + StretchRow(j, sh, dh);
    if (sy < 0 || sy >= src.height()) continue;
    Color* d = dst.Row(to.top + j) + to.left + first;
    if (made != nullptr && sy == made_from) {
      std::copy(made, made + count, d);
    } else {
      const Color* s = src.Row(sy);
      if (contiguous) {
        std::copy(s + table[0], s + table[0] + count, d);
      } else {
        for (int i = 0; i < count; ++i) d[i] = s[table[i]];
      }
      if (reuse_rows) {
        made = d;
        made_from = sy;
      }
    }
  }
}

int RoundHalfAway(double v) {
  return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

}  // namespace

void Canvas::FillRect(const Rect& r, Color c) {
  Bitmap& dst = *target_;
  // GDI fills a rectangle given with its corners swapped too; the edge it leaves out is
  // still the one given as right (bottom), so the filled run moves over by one pixel.
  const int x0 = r.left <= r.right ? r.left : r.right + 1;
  const int x1 = r.left <= r.right ? r.right : r.left + 1;
  const int y0 = r.top <= r.bottom ? r.top : r.bottom + 1;
  const int y1 = r.top <= r.bottom ? r.bottom : r.top + 1;
  const Rect fill = Intersect({x0, y0, x1, y1}, {0, 0, dst.width(), dst.height()});
  if (Empty(fill)) return;
  if (!Touched(fill, {DrawOperation::Kind::kFill, nullptr, {}, r, c})) return;
  for (int y = fill.top; y < fill.bottom; ++y) {
    std::fill(dst.Row(y) + fill.left, dst.Row(y) + fill.right, c);
  }
}

void Canvas::CopyRect(const Rect& to, const Bitmap& src, const Rect& from) {
  Bitmap& dst = *target_;
  const int dw = to.Width();
  const int dh = to.Height();
  const int sw = from.Width();
  const int sh = from.Height();
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return;
  const Span xs = Clip(to.left, dw, dst.width());
  const Span ys = Clip(to.top, dh, dst.height());
  if (xs.first >= xs.end || ys.first >= ys.end) return;
  if (!Touched({to.left + xs.first, to.top + ys.first, to.left + xs.end, to.top + ys.end},
               {DrawOperation::Kind::kCopy, &src, from, to})) {
    return;
  }

  if (sw == dw && sh == dh) {
    // Same size: a plain clipped copy, clipped against the source as well.
    const Span sx = Clip(from.left + xs.first, xs.end - xs.first, src.width());
    for (int i = ys.first; i < ys.end; ++i) {
      const int sy = from.top + i;
      if (sy < 0 || sy >= src.height() || sx.first >= sx.end) continue;
      const Color* s = src.Row(sy) + from.left + xs.first;
      Color* d = dst.Row(to.top + i) + to.left + xs.first;
      std::copy(s + sx.first, s + sx.end, d + sx.first);
    }
    return;
  }

  int columns[kColumnChunk];
  for (int first = xs.first; first < xs.end; first += kColumnChunk) {
    const int end = std::min(xs.end, first + kColumnChunk);
    for (int i = first; i < end; ++i) columns[i - first] = from.left + StretchColumn(i, sw, dw);
    CopyStretchedColumns(dst, to, src, from, {first, end}, ys, columns);
  }
}

void Canvas::Draw(int x, int y, const Bitmap& src) {
  CopyRect({x, y, x + src.width(), y + src.height()}, src, {0, 0, src.width(), src.height()});
}

void Canvas::DrawTransparent(int x, int y, const Bitmap& src) {
  DrawTransparent(x, y, src, {0, 0, src.width(), src.height()});
}

void Canvas::DrawTransparent(int x, int y, const Bitmap& src, const Rect& from) {
  if (from.Width() <= 0 || from.Height() <= 0 || from.left < 0 || from.top < 0 ||
      from.right > src.width() || from.bottom > src.height()) {
    return;
  }
  Bitmap& dst = *target_;
  const Color key = src.Pixel(from.left, from.bottom - 1);
  const Span xs = Clip(x, from.Width(), dst.width());
  const Span ys = Clip(y, from.Height(), dst.height());
  if (xs.first >= xs.end || ys.first >= ys.end) return;
  if (!Touched({x + xs.first, y + ys.first, x + xs.end, y + ys.end},
               {DrawOperation::Kind::kTransparent, &src, from, {x, y, 0, 0}})) {
    return;
  }
  for (int j = ys.first; j < ys.end; ++j) {
    const Color* s = src.Row(from.top + j) + from.left;
    Color* d = dst.Row(y + j) + x;
    // Written as a select that stores every pixel, kept or not, so that the compiler can
    // do the row several pixels at a time.
    for (int i = xs.first; i < xs.end; ++i) d[i] = s[i] == key ? d[i] : s[i];
  }
}

void Canvas::Plot(int x, int y) {
  if (target_->Contains(x, y)) target_->SetPixel(x, y, pen.color);
}

void Canvas::LineTo(int x, int y) {
  const Point from = position_;
  position_ = {x, y};
  if (watcher_ != nullptr) {
    // Everything a line draws lies within its pen's width (and the rasteriser's margin)
    // of the box around its end points. A one-pixel line stays inside that box, and a
    // level or upright wide one inside its body and caps: those boxes are exact, so the
    // panel's bars, for one, do not seem to reach the rows above and below them.
    const int left = std::min(from.x, x);
    const int top = std::min(from.y, y);
    const int right = std::max(from.x, x);
    const int bottom = std::max(from.y, y);
    Rect box{left, top, right + 1, bottom + 1};
    if (pen.width > 1 && (from.x == x || from.y == y)) {
      const int half = pen.width / 2;
      box = {left - half, top - half, right - half + pen.width, bottom - half + pen.width};
    } else if (pen.width > 1) {
      const int margin = pen.width + 2;
      box = {left - margin, top - margin, right + margin + 1, bottom + margin + 1};
    }
    box = Intersect(box, {0, 0, target_->width(), target_->height()});
    if (!Touched(box, {DrawOperation::Kind::kLine, nullptr, {}, {from.x, from.y, x, y}, pen.color,
                       pen.width})) {
      return;
    }
  }
  if (pen.width <= 1) {
    CosmeticLine(from, {x, y});
  } else {
    WideLine(from, {x, y});
  }
}

// A one-pixel line: Bresenham from the start point, leaving out the end point.
void Canvas::CosmeticLine(Point a, Point b) {
  const int dx = std::abs(b.x - a.x);
  const int dy = std::abs(b.y - a.y);
  const int sx = b.x >= a.x ? 1 : -1;
  const int sy = b.y >= a.y ? 1 : -1;
  int x = a.x;
  int y = a.y;
  if (dx >= dy) {
    // At an exact tie the minor axis steps only when it runs toward smaller values,
    // as GDI's lines do; the same rule applies to steep lines below.
    int err = 2 * dy - dx - (sy > 0 ? 1 : 0);
    for (int i = 0; i < dx; ++i) {
      Plot(x, y);
      if (err >= 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      x += sx;
    }
  } else {
    int err = 2 * dx - dy - (sx > 0 ? 1 : 0);
    for (int i = 0; i < dy; ++i) {
      Plot(x, y);
      if (err >= 0) {
        x += sx;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

// A wide pen: the segment's body as a filled polygon plus a round cap at each end,
// with the body and caps placed the way GDI places them.
void RasteriseWideLine(Bitmap& dst, Color color, int w, Point a, Point b) {
  const int half = w / 2;
  // Everything lies within w of the end points. Body and caps overlap, and drawing a
  // pixel twice in one color changes nothing, so each part is drawn straight in.
  const int left = std::min(a.x, b.x) - w - 1;
  const int top = std::min(a.y, b.y) - w - 1;
  const int right = std::max(a.x, b.x) + w + 2;
  const int bottom = std::max(a.y, b.y) + w + 2;
  const int clip_left = std::max(left, 0);
  const int clip_top = std::max(top, 0);
  const int clip_right = std::min(right, dst.width());
  const int clip_bottom = std::min(bottom, dst.height());
  auto set = [&](int px, int py) {
    if (px >= clip_left && py >= clip_top && px < clip_right && py < clip_bottom) {
      dst.SetPixel(px, py, color);
    }
  };

  const int dx = b.x - a.x;
  const int dy = b.y - a.y;
  if (dx == 0 && dy == 0) {
    // A line to its own start point is just a pen dot: one cap.
  } else if (dy == 0) {
    for (int py = a.y - half; py < a.y - half + w; ++py)
      for (int px = std::min(a.x, b.x); px < std::max(a.x, b.x); ++px) set(px, py);
  } else if (dx == 0) {
    for (int px = a.x - half; px < a.x - half + w; ++px)
      for (int py = std::min(a.y, b.y); py < std::max(a.y, b.y); ++py) set(px, py);
  } else {
    const double len = std::hypot(dx, dy);
    const double width_x = w * std::abs(dy) / len;
    const double width_y = w * std::abs(dx) / len;
    Point narrow{RoundHalfAway(width_x / 2), RoundHalfAway(width_y / 2)};
    Point wide{RoundHalfAway((width_x + 1) / 2), RoundHalfAway((width_y + 1) / 2)};
    if (dx < 0) {
      wide.y = -wide.y;
      narrow.y = -narrow.y;
    }
    if (dy < 0) {
      std::swap(narrow, wide);
      narrow.x = -narrow.x;
      wide.x = -wide.x;
    }
    const Point poly[4] = {{a.x - narrow.x, a.y + narrow.y},
                           {a.x + wide.x, a.y - wide.y},
                           {b.x + wide.x, b.y - wide.y},
                           {b.x - narrow.x, b.y + narrow.y}};
    // Scan conversion with pixel centres on whole coordinates: a pixel is inside when
    // its point lies inside, left and top edges included, right and bottom excluded.
    int ymin = poly[0].y, ymax = poly[0].y;
    for (const Point& p : poly) {
      ymin = std::min(ymin, p.y);
      ymax = std::max(ymax, p.y);
    }
    for (int py = ymin; py < ymax; ++py) {
      double xs[4];
      int n = 0;
      for (int e = 0; e < 4; ++e) {
        const Point& p = poly[e];
        const Point& q = poly[(e + 1) % 4];
        if (p.y == q.y) continue;
        const Point& lo = p.y < q.y ? p : q;
        const Point& hi = p.y < q.y ? q : p;
        if (py < lo.y || py >= hi.y) continue;
        xs[n++] = lo.x + static_cast<double>(py - lo.y) * (hi.x - lo.x) / (hi.y - lo.y);
      }
      std::sort(xs, xs + n);
      for (int k = 0; k + 1 < n; k += 2) {
        for (int px = static_cast<int>(std::ceil(xs[k])); px < std::ceil(xs[k + 1]); ++px)
          set(px, py);
      }
    }
  }
  for (const Point& c : {a, b}) {
    for (int j = 0; j < w; ++j) {
      const int run = RoundCapRun(w, j);
      const int start = c.x - half + (w - run) / 2;
      for (int i = 0; i < run; ++i) set(start + i, c.y - half + j);
    }
  }
}

// Level and upright lines (and a pen dot) are the most common wide lines by far: the
// status panel's bars. Their body is a rectangle whose rows line up with the caps' rows,
// so each row is at most three runs, filled straight into the bitmap.
void Canvas::WideLine(Point a, Point b) {
  const int w = pen.width;
  if (a.x != b.x && a.y != b.y) {
    RasteriseWideLine(*target_, pen.color, w, a, b);
    return;
  }
  Bitmap& dst = *target_;
  const int half = w / 2;
  const Color color = pen.color;
  auto run = [&](Color* row, int first, int end) {
    first = std::max(first, 0);
    end = std::min(end, dst.width());
    if (first < end) std::fill(row + first, row + end, color);
  };
  // The body: columns [body_left, body_right) on rows [body_top, body_bottom).
  int body_left = std::min(a.x, b.x);
  int body_right = std::max(a.x, b.x);
  int body_top = a.y - half;
  int body_bottom = a.y - half + w;
  if (a.x == b.x) {
    body_left = a.x - half;
    body_right = a.x - half + w;
    body_top = std::min(a.y, b.y);
    body_bottom = std::max(a.y, b.y);
  }
  if (a == b) body_bottom = body_top;  // a dot has caps only
  const int row_first = std::max(std::min(a.y, b.y) - half, 0);
  const int row_end = std::min(std::max(a.y, b.y) - half + w, dst.height());
  for (int py = row_first; py < row_end; ++py) {
    Color* row = dst.Row(py);
    if (py >= body_top && py < body_bottom) run(row, body_left, body_right);
    for (const Point& c : {a, b}) {
      const int j = py - (c.y - half);
      if (j < 0 || j >= w) continue;
      const int cap = RoundCapRun(w, j);
      const int start = c.x - half + (w - cap) / 2;
      run(row, start, start + cap);
    }
  }
}

}  // namespace vorn::gfx
