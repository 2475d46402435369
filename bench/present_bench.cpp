// The paths a finished frame takes to the screen that are ours, each beside a plain copy of
// its output's size: the floor any way of showing that many pixels pays.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/damage.h"

namespace vorn::gfx {
namespace {

Bitmap Picture(int width, int height) {
  Bitmap b(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, Rgb(x & 255, y & 255, (x ^ y) & 255));
  }
  return b;
}

// A plain copy of width x height pixels (arguments), one memcpy per row.
void BM_PlainCopy(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const Bitmap src = Picture(w, h);
  Bitmap dst(w, h);
  for (auto _ : state) {
    for (int y = 0; y < h; ++y) std::copy(src.Row(y), src.Row(y) + w, dst.Row(y));
    benchmark::DoNotOptimize(dst.Pixels().data());
  }
  state.SetBytesProcessed(state.iterations() * w * h * 4);
}
BENCHMARK(BM_PlainCopy)->Args({800, 600})->Args({1440, 1080})->Args({320, 240});

// The 800 x 600 frame scaled by nearest pixel to width x height: up to a 1080-line screen's
// 4:3 area, down to xscreensaver's preview (the fitted hack window).
void BM_ScaleFrame(benchmark::State& state) {
  const int w = static_cast<int>(state.range(0));
  const int h = static_cast<int>(state.range(1));
  const Bitmap frame = Picture(800, 600);
  Bitmap dst(w, h);
  Canvas canvas(dst);
  for (auto _ : state) {
    canvas.CopyRect({0, 0, w, h}, frame, {0, 0, 800, 600});
    benchmark::DoNotOptimize(dst.Pixels().data());
  }
  state.SetBytesProcessed(state.iterations() * w * h * 4);
}
BENCHMARK(BM_ScaleFrame)->Args({1440, 1080})->Args({320, 240});

// The parts of a frame in the middle of a wave: the panel's pieces, the banner, a ship and
// ten rocks with their shots.
std::vector<Rect> TypicalChanges() {
  std::vector<Rect> parts = {{0, 0, 160, 32},      {0, 26, 166, 40},    {180, 10, 363, 35},
                             {440, 15, 536, 35},   {562, 15, 662, 35},  {667, 10, 683, 30},
                             {490, 550, 790, 595}, {300, 260, 364, 324}};
  for (int i = 0; i < 10; ++i) {
    const int x = 40 + 70 * i;
    const int y = 80 + 40 * i;
    parts.push_back({x, y, x + 64, y + 64});
    parts.push_back({x + 70, y, x + 90, y + 12});
  }
  return parts;
}

// Putting the background back under the frame: all of it, as every frame once did ...
void BM_RestoreWhole(benchmark::State& state) {
  const Bitmap background = Picture(800, 600);
  Bitmap back(800, 600);
  Canvas canvas(back);
  for (auto _ : state) {
    canvas.Draw(0, 0, background);
    benchmark::DoNotOptimize(back.Pixels().data());
  }
  state.SetBytesProcessed(state.iterations() * 800 * 600 * 4);
}
BENCHMARK(BM_RestoreWhole);

// ... and only where the last frame drew, with the drawing tracked as the engine does.
void BM_RestoreChanged(benchmark::State& state) {
  const Bitmap background = Picture(800, 600);
  Bitmap back(800, 600);
  Canvas canvas(back);
  struct : DrawWatcher {
    DamageList drawn;
    bool BeforeDraw(const Rect& r, const DrawOperation&) override {
      drawn.Add(r);
      return true;
    }
  } watcher;
  DamageList& drawn = watcher.drawn;
  const std::vector<Rect> parts = TypicalChanges();
  for (auto _ : state) {
    canvas.WatchDraws(&watcher);
    for (const Rect& r : parts) canvas.FillRect(r, kRed);  // the frame's drawing
    canvas.WatchDraws(nullptr);
    for (const Rect& r : drawn.rects()) canvas.CopyRect(r, background, r);
    drawn.Clear();
    benchmark::DoNotOptimize(back.Pixels().data());
  }
}
BENCHMARK(BM_RestoreChanged);

}  // namespace
}  // namespace vorn::gfx
