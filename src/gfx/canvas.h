#pragma once

#include <cstdint>

#include "gfx/bitmap.h"
#include "gfx/color.h"
#include "gfx/rect.h"

namespace vorn::gfx {

struct Pen {
  Color color = kBlack;
  int width = 1;
};

struct Point {
  int x = 0;
  int y = 0;
  bool operator==(const Point&) const = default;
};

// The record of one drawing operation, with everything it depends on. Every operation
// writes a set of pixels fixed by its arguments with values fixed by them, whatever lies
// under it: given the same arguments, and for a copy the same source pixels, it writes the
// same again.
struct DrawOperation {
  enum class Kind : std::uint8_t { kFill, kCopy, kTransparent, kLine };
  Kind kind = Kind::kFill;
  const Bitmap* src = nullptr;  // kCopy, kTransparent
  Rect from;                    // kCopy, kTransparent
  Rect to;                      // kFill, kCopy: as given; kTransparent: left, top; kLine: a, b
  Color color = kBlack;         // kFill, kLine
  int width = 0;                // kLine: the pen's
  bool operator==(const DrawOperation&) const = default;
};

// Told of every drawing operation of a canvas before it writes (Canvas::WatchDraws).
class DrawWatcher {
 public:
  virtual ~DrawWatcher() = default;
  // `r` is the part of the bitmap the operation may change, clipped to it and never empty.
  // Returning false spares the operation: the watcher knows its pixels to be in place.
  virtual bool BeforeDraw(const Rect& r, const DrawOperation& op) = 0;
};

// Drawing onto a bitmap, the way a GDI device context with a bitmap selected into it
// draws: every operation clips to the bitmap, rectangles exclude their right and bottom
// edges, and the pen (color, width, current position) persists between calls.
class Canvas {
 public:
  explicit Canvas(Bitmap& target) : target_(&target) {}

  Bitmap& bitmap() { return *target_; }
  const Bitmap& bitmap() const { return *target_; }

  // Fills r with c (FillRect with a solid brush).
  void FillRect(const Rect& r, Color c);

  // Copies the rectangle from of src onto the rectangle to of this canvas, scaled by
  // nearest pixel when the sizes differ (StretchBlt, COLORONCOLOR). Parts of either
  // rectangle outside its bitmap are left out, as GDI leaves them out.
  void CopyRect(const Rect& to, const Bitmap& src, const Rect& from);

  // Draws src unscaled with its top-left corner at (x, y), every pixel opaque.
  void Draw(int x, int y, const Bitmap& src);

  // Draws src at (x, y) leaving out every pixel that has the color of src's
  // bottom-left pixel: the automatic transparency of the scene's work bitmaps.
  void DrawTransparent(int x, int y, const Bitmap& src);
  // The same for the part `from` of src (which must lie inside it; else nothing is drawn),
  // its bottom-left pixel the transparent color: what copying that part into a bitmap of
  // its own and drawing that would give.
  void DrawTransparent(int x, int y, const Bitmap& src, const Rect& from);

  // The pen: a one-pixel pen draws GDI's cosmetic line (the last point left out);
  // a wider pen draws a solid line of that width centred on the path, with round ends.
  Pen pen;
  void MoveTo(int x, int y) { position_ = {x, y}; }
  void LineTo(int x, int y);
  Point PenPosition() const { return position_; }

  // From now on `watcher` hears of every operation before it draws (null: nobody, the
  // default). Not owned; it must outlive the watching.
  void WatchDraws(DrawWatcher* watcher) { watcher_ = watcher; }

 private:
  // Notes that `op` is about to change r; false when the watcher spares it.
  bool Touched(const Rect& r, const DrawOperation& op) {
    if (watcher_ == nullptr || Empty(r)) return true;
    return watcher_->BeforeDraw(r, op);
  }
  void Plot(int x, int y);
  void CosmeticLine(Point a, Point b);
  void WideLine(Point a, Point b);

  Bitmap* target_;
  Point position_;
  DrawWatcher* watcher_ = nullptr;
};

}  // namespace vorn::gfx
