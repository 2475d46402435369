// One whole frame of the game (DrawFrame: autopilot, game flow, composition, copy onto the
// target) on reproducible scenes, beside the floor of every frame: one plain copy of the
// 800 x 600 back buffer, measured in the same run. Each scene reports its own time per
// frame and its ratio to the copy as counters.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "actors/rocket.h"
#include "actors/tor.h"
#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/memory_target.h"
#include "scene/random.h"
#include "scene/scene_host.h"

namespace vorn::scene {
namespace {

using Clock = std::chrono::steady_clock;

// The form with the built-in pictures, made once for the whole program.
TDlg_Vorn& Form() {
  static const FixedDesktop desktop(800, 600);
  static TDlg_Vorn* form = [] {
    auto* f = new TDlg_Vorn(&desktop);  // lives until the program ends, like the real one
    LoadBuiltInAssets(*f);
    return f;
  }();
  return *form;
}

// A fresh scene as StartScene makes it, from a fixed clock sequence.
TAnimate& FreshScene() {
  TDlg_Vorn& form = Form();
  if (form.Engine) {
    form.Engine->Actors.Clear();
    form.Engine.reset();
  }
  form.Game = GameState{};
  form.Game.Dlg_Vorn = &form;
  form.Game.Random.SetClock(SequenceClock(1));
  form.Game.Random.SetSeed(1);
  form.StartScene({0, 0, 800, 600});
  return *form.Engine;
}

// A ship handed to the engine as a birth hands it over, shield and all.
void AddShip(TAnimate& engine) {
  auto ship = actors::MakeActor<actors::TRocket>(&engine.Game);
  ship->Setup(0, 275, 287, 0, 0, &Form().Image1, nullptr);
  ship->PrepareBuffer();
  ship->SetEngine(&engine);
  ship->ShieldTime = 100;
  engine.AddShip(std::move(ship));
  engine.Game.ShipInPlay = true;
}

// The title has released the game: it leaves the list, and wave `wave` is under way with
// its `wave` asteroids just released by NextWave (without its "Good Luck!" card).
TAnimate& WaveScene(std::int32_t wave) {
  TAnimate& engine = FreshScene();
  engine.Actors.Extract(0).reset();  // the title; its destructor lowers MessageShowing
  engine.Wave = wave - 1;
  engine.Game.FieldClear = true;
  engine.Game.WaveStarted = true;
  engine.NextWave(&Form().Image1);
  engine.Actors.Extract(engine.Actors.Count() - 1).reset();  // the card
  return engine;
}

// Hits every rock of kind `kind` and composes frames until all of them have split.
void SplitAll(TAnimate& engine, actors::ActorClass kind, MemoryTarget& target) {
  for (std::int32_t i = 0; i < engine.Actors.Count(); ++i) {
    if (engine.Actors[i].Class() == kind) engine.Actors[i].Hit(i, engine.Actors);
  }
  // Six steps each; a rock that moves into the place of one that has just split is passed
  // over in that frame, so some take a frame or two longer.
  auto exploding = [&] {
    for (std::int32_t i = 0; i < engine.Actors.Count(); ++i) {
      if (engine.Actors[i].Class() == kind && engine.Actors[i].Exploding) return true;
    }
    return false;
  };
  for (int frame = 0; frame < 100 && exploding(); ++frame) engine.Draw(target);
}

// Scenes, each a function that sets the scene up; the benchmark then runs `frames` frames
// of it and sets it up again.
TAnimate& TitleScene(MemoryTarget&) {
  return FreshScene();  // the whole title: 62 frames from nothing to the release
}

TAnimate& NormalWaveScene(MemoryTarget&) {
  TAnimate& engine = WaveScene(3);
  AddShip(engine);
  return engine;
}

TAnimate& BusiestScene(MemoryTarget& target) {
  // Wave 19, the largest the game releases: 19 asteroids split into 57 fragments, those
  // into 228 splinters, with a ship among them.
  TAnimate& engine = WaveScene(19);
  SplitAll(engine, actors::ActorClass::TTor, target);
  SplitAll(engine, actors::ActorClass::TOscoloc1, target);
  AddShip(engine);
  return engine;
}

// The median time of one plain copy of the back buffer onto an 800 x 600 target.
double CopyMilliseconds() {
  gfx::Bitmap back(800, 600, gfx::Rgb(10, 20, 30));
  MemoryTarget target(800, 600);
  std::vector<double> times;
  for (int i = 0; i < 301; ++i) {
    const auto start = Clock::now();
    target.Draw(0, 0, back);
    benchmark::DoNotOptimize(target.bitmap().Pixels().data());
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::nth_element(times.begin(), times.begin() + 150, times.end());
  return times[150];
}

void RunScene(benchmark::State& state, TAnimate& (*make)(MemoryTarget&), int frames) {
  const double copy_ms = CopyMilliseconds();
  MemoryTarget target(800, 600);
  TDlg_Vorn& form = Form();
  make(target);
  int frame = 0;
  double timed_ms = 0;
  std::int64_t actors = 0;
  for (auto _ : state) {
    if (frame == frames) {
      state.PauseTiming();
      make(target);
      frame = 0;
      state.ResumeTiming();
    }
    actors += form.Engine->Actors.Count();
    if (frame == 0) state.counters["actors_at_start"] = form.Engine->Actors.Count();
    const auto start = Clock::now();
    form.DrawFrame(target);
    timed_ms += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    benchmark::DoNotOptimize(target.bitmap().Pixels().data());
    ++frame;
  }
  const double per_frame = timed_ms / static_cast<double>(state.iterations());
  state.counters["ms_per_frame"] = per_frame;
  state.counters["copy_ms"] = copy_ms;
  state.counters["x_copy"] = per_frame / copy_ms;
  state.counters["actors"] = static_cast<double>(actors) / static_cast<double>(state.iterations());
}

void BM_DrawFrame_Title(benchmark::State& state) {
  RunScene(state, TitleScene, 62);
}
void BM_DrawFrame_NormalWave(benchmark::State& state) {
  RunScene(state, NormalWaveScene, 100);
}
void BM_DrawFrame_Busiest(benchmark::State& state) {
  RunScene(state, BusiestScene, 30);
}

// The floor, as its own benchmark: one opaque copy of the back buffer onto the target.
void BM_CopyBackBuffer800x600(benchmark::State& state) {
  gfx::Bitmap back(800, 600, gfx::Rgb(10, 20, 30));
  MemoryTarget target(800, 600);
  for (auto _ : state) {
    target.Draw(0, 0, back);
    benchmark::DoNotOptimize(target.bitmap().Pixels().data());
  }
  state.SetBytesProcessed(state.iterations() * 800 * 600 * 4);
}

BENCHMARK(BM_CopyBackBuffer800x600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrawFrame_Title)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_NormalWave)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawFrame_Busiest)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vorn::scene
