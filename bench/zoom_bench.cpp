// The scaling paths we own for the zoomed full screen, beside a plain copy of the same
// output size (the least any way of putting that many pixels on the screen costs).
#include <benchmark/benchmark.h>

#include <cstring>

#include "gfx/bitmap.h"
#include "saver/zoom.h"

namespace vorn::saver {
namespace {

gfx::Bitmap Frame() {
  gfx::Bitmap frame(800, 600);
  for (int y = 0; y < 600; ++y) {
    for (int x = 0; x < 800; ++x) {
      frame.SetPixel(x, y,
                     gfx::Rgb(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y),
                              static_cast<std::uint8_t>(x + y)));
    }
  }
  return frame;
}

// Arguments: zoom mode, screen width, screen height.
void BM_PaintZoomed(benchmark::State& state) {
  const auto mode = static_cast<ZoomMode>(state.range(0));
  const auto width = static_cast<std::int32_t>(state.range(1));
  const auto height = static_cast<std::int32_t>(state.range(2));
  const ZoomLayout layout = ZoomFor(mode, {0, 0, width, height});
  const gfx::Bitmap frame = Frame();
  gfx::Bitmap screen(width, height);
  for (auto _ : state) {
    PaintZoomed(screen, layout, frame);
    benchmark::DoNotOptimize(screen.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * layout.dest.Width() * layout.dest.Height());
}
BENCHMARK(BM_PaintZoomed)
    ->Args({static_cast<int>(ZoomMode::Sharp), 1920, 1200})
    ->Args({static_cast<int>(ZoomMode::Fill), 1920, 1080})
    ->Args({static_cast<int>(ZoomMode::Fill), 2560, 1440})
    ->Args({static_cast<int>(ZoomMode::Sharp), 3840, 2160});

// Copying rows of an already scaled picture of the same destination size.
void BM_PlainCopyOfTheOutput(benchmark::State& state) {
  const auto mode = static_cast<ZoomMode>(state.range(0));
  const ZoomLayout layout = ZoomFor(mode, {0, 0, static_cast<std::int32_t>(state.range(1)),
                                           static_cast<std::int32_t>(state.range(2))});
  const gfx::Bitmap source(layout.dest.Width(), layout.dest.Height(), gfx::Rgb(1, 2, 3));
  gfx::Bitmap screen(static_cast<int>(state.range(1)), static_cast<int>(state.range(2)));
  for (auto _ : state) {
    for (int y = 0; y < source.height(); ++y) {
      std::memcpy(screen.Row(layout.dest.top + y) + layout.dest.left, source.Row(y),
                  static_cast<std::size_t>(source.width()) * sizeof(gfx::Color));
    }
    benchmark::DoNotOptimize(screen.Pixels().data());
  }
  state.SetItemsProcessed(state.iterations() * layout.dest.Width() * layout.dest.Height());
}
BENCHMARK(BM_PlainCopyOfTheOutput)
    ->Args({static_cast<int>(ZoomMode::Sharp), 1920, 1200})
    ->Args({static_cast<int>(ZoomMode::Fill), 1920, 1080})
    ->Args({static_cast<int>(ZoomMode::Fill), 2560, 1440})
    ->Args({static_cast<int>(ZoomMode::Sharp), 3840, 2160});

}  // namespace
}  // namespace vorn::saver
