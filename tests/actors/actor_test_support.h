#pragma once

// Shared fixtures of the actor and engine tests: a synthetic main sheet whose every cell has
// a colour of its own, a scripted random source, and a sound list that records its plays.

#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "actors/tor.h"
#include "audio/sound_list.h"
#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/color.h"
#include "scene/game_state.h"
#include "scene/random.h"
#include "scene/scene_host.h"
#include "scene/sheet_layout.h"

namespace vorn::testing {

// Regions of the main sheet, each painted with its own colours.
enum Region : int {
  kAsteroid = 1,
  kFragmentRow1,
  kFragmentRow2,
  kFragmentRow3,
  kSplinter,
  kExplosion,
  kDebris1,
  kDebris2,
  kDebris3,
  kDebris4,
  kCardProblems,
  kCardGoodLuck,
  kCardTheEnd,
  kBanner,
};

// The colour of cell `frame` of `region`; never the sheet's background RGB(1, 1, 1).
inline gfx::Color CellColor(int region, int frame) {
  return gfx::Rgb(static_cast<std::uint8_t>(region * 10), static_cast<std::uint8_t>(frame + 10),
                  77);
}

// Paints `count` cells of w x h, `columns` to a row from y = top, each in its own colour and
// each with the background colour left in a 4 x 4 corner at its bottom left, as the real art
// keeps its drawings off that corner (so a shrunk copy still finds background there).
inline void PaintCells(gfx::Bitmap& sheet, int region, int top, int w, int h, int columns,
                       int count) {
  gfx::Canvas canvas(sheet);
  for (int f = 0; f < count; ++f) {
    const int left = f % columns * w;
    const int cell_top = top + f / columns * h;
    canvas.FillRect({left, cell_top, left + w, cell_top + h}, CellColor(region, f));
    canvas.FillRect({left, cell_top + h - 4, left + 4, cell_top + h}, actors::kSheetBackground);
  }
}

inline void PaintCells(gfx::Bitmap& sheet, int region, const scene::sheet::CellGrid& cells) {
  PaintCells(sheet, region, cells.top, cells.width, cells.height, cells.columns, cells.count);
}

// A 384 x 1344 main sheet with every region the actors and the engine cut from.
inline const gfx::Bitmap& MainSheet() {
  namespace sheet = scene::sheet;
  static const gfx::Bitmap main_sheet = [] {
    gfx::Bitmap s(sheet::kMainSheetWidth, sheet::kMainSheetHeight, actors::kSheetBackground);
    PaintCells(s, kAsteroid, sheet::kAsteroidCells);
    PaintCells(s, kFragmentRow1, sheet::kFragment1Cells);
    PaintCells(s, kFragmentRow2, sheet::kFragment2Cells);
    PaintCells(s, kFragmentRow3, sheet::kFragment3Cells);
    PaintCells(s, kSplinter, sheet::kSplinterCells);
    PaintCells(s, kExplosion, sheet::kExplosionCells);
    PaintCells(s, kDebris1, sheet::kDebris1Cells);
    PaintCells(s, kDebris2, sheet::kDebris2Cells);
    PaintCells(s, kDebris3, sheet::kDebris3Cells);
    PaintCells(s, kDebris4, sheet::kDebris4Cells);
    gfx::Canvas c(s);
    const gfx::Rect cards[] = {sheet::kCardProblems, sheet::kCardGoodLuck, sheet::kCardTheEnd};
    const int card_regions[] = {kCardProblems, kCardGoodLuck, kCardTheEnd};
    for (int i = 0; i < 3; ++i) {
      c.FillRect(cards[i], CellColor(card_regions[i], 0));
      // The cards keep the sheet's background in their bottom-left corner like every cell;
      // they are copied opaque, so it shows.
      s.SetPixel(cards[i].left, cards[i].bottom - 1, actors::kSheetBackground);
    }
    c.FillRect(sheet::kLogo, CellColor(kBanner, 0));
    return s;
  }();
  return main_sheet;
}

// A random source that hands out numbers from a script and records what was asked of it:
// "reseed" for a reseed, "rnd(n)" for a draw.
class ScriptedRandom final : public scene::RandomSource {
 public:
  explicit ScriptedRandom(std::deque<std::int32_t> script = {}) : script_(std::move(script)) {}

  void Reseed(std::uint32_t) override { calls.push_back("reseed"); }
  std::int32_t Next(std::int32_t n) override {
    calls.push_back("rnd(" + std::to_string(n) + ")");
    if (script_.empty()) return 0;
    const std::int32_t v = script_.front();
    script_.pop_front();
    return v;
  }

  std::vector<std::string> calls;

 private:
  std::deque<std::int32_t> script_;
};

// A scene of its own (a form without pictures or sound device) whose game state starts
// fresh, with a sound list that records every play and a fixed clock. Game is that scene's
// state; NewActor makes an actor that plays in it, a list made with &Game lends it to the
// actors that join.
class ActorTest : public ::testing::Test {
 protected:
  ActorTest() {
    Game.Random.SetClock(scene::SequenceClock(7));
    sounds_.on_play = [this](int item) { played.push_back(item); };
    Game.WaveList = &sounds_;
  }

  template <class T, class... Args>
  std::unique_ptr<T> NewActor(Args&&... args) {
    auto actor = std::make_unique<T>(std::forward<Args>(args)...);
    actor->World = &Game;
    return actor;
  }

 private:
  audio::SoundList sounds_;

 protected:
  scene::TDlg_Vorn scene_;
  scene::GameState& Game = scene_.Game;
  std::vector<int> played;
};

}  // namespace vorn::testing
