// The drawing operations a frame is made of, on frame-sized bitmaps.
#include <benchmark/benchmark.h>

#include "gfx/bitmap.h"
#include "gfx/canvas.h"

namespace vorn::gfx {
namespace {

// The floor of every frame: one opaque copy of the 800 x 600 back buffer.
void BM_CopyBackBuffer(benchmark::State& state) {
  Bitmap back(800, 600, Rgb(10, 20, 30));
  Bitmap target(1024, 768);
  Canvas canvas(target);
  for (auto _ : state) {
    canvas.Draw(112, 84, back);
    benchmark::DoNotOptimize(target.Pixels().data());
  }
  state.SetBytesProcessed(state.iterations() * 800 * 600 * 4);
}
BENCHMARK(BM_CopyBackBuffer);

// An exploding asteroid: a 64 x 64 cell stretched to 128 x 128, then drawn with its
// bottom-left colour left out.
void BM_StretchAndDrawTransparent(benchmark::State& state) {
  Bitmap sheet(384, 1344, Rgb(1, 1, 1));
  for (int y = 880; y < 944; y += 2)
    for (int x = 0; x < 64; x += 3) sheet.SetPixel(x, y, Rgb(250, 200, 40));
  Bitmap work;
  Bitmap back(800, 600);
  Canvas back_canvas(back);
  for (auto _ : state) {
    work.Resize(128, 128);
    Canvas(work).CopyRect({0, 0, 128, 128}, sheet, {0, 880, 64, 944});
    back_canvas.DrawTransparent(300, 200, work);
    benchmark::DoNotOptimize(back.Pixels().data());
  }
}
BENCHMARK(BM_StretchAndDrawTransparent);

// The status panel's two bars: 4-pixel pen lines with round ends, one level, and a
// slanted line of the same pen for comparison with the general rasteriser.
void BM_WidePenLine(benchmark::State& state) {
  const bool level = state.range(0) == 0;
  Bitmap back(800, 600);
  Canvas canvas(back);
  canvas.pen = {Rgb(0, 200, 0), 4};
  for (auto _ : state) {
    canvas.MoveTo(10, 20);
    canvas.LineTo(130, level ? 20 : 50);
    benchmark::DoNotOptimize(back.Pixels().data());
  }
}
BENCHMARK(BM_WidePenLine)->Arg(0)->Arg(1);

}  // namespace
}  // namespace vorn::gfx
