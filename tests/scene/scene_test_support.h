#pragma once

// Fixtures of the scene host, game flow and autopilot tests: a scene form with small
// synthetic pictures whose regions each have a colour of their own, a settings store in
// memory, and a helper that makes a ship the way a birth makes one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "actors/actor_test_support.h"
#include "actors/rocket.h"
#include "gfx/bitmap.h"
#include "gfx/canvas.h"
#include "gfx/rect.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/scene_host.h"
#include "scene/target.h"

namespace vorn::testing {

inline constexpr gfx::Color kFormBackground = gfx::Rgb(20, 30, 40);
inline constexpr gfx::Color kTitleInk = gfx::Rgb(240, 10, 10);
inline constexpr gfx::Color kBirthInk = gfx::Rgb(10, 240, 10);

// Settings in memory: a map from "section/name" to the truth value; it records each read.
class MemorySettings final : public scene::SettingsReader {
 public:
  std::map<std::string, bool> values;
  std::vector<std::string> reads;

  bool ReadBool(const std::string& section, const std::string& name, bool def) override {
    reads.push_back(section + "/" + name + "=" + (def ? "1" : "0"));
    const auto it = values.find(section + "/" + name);
    return it != values.end() ? it->second : def;
  }
};

// Fills a form's pictures with the synthetic main sheet, a one-colour birth strip and title
// on black, and a plain background.
inline void FillSyntheticPictures(scene::TDlg_Vorn& form) {
  form.Image1 = MainSheet();
  form.Image3 = gfx::Bitmap(230, 2295, gfx::kBlack);
  gfx::Canvas(form.Image3).FillRect({20, 20, 210, 2270}, kBirthInk);
  form.Image4 = gfx::Bitmap(800, 600, kFormBackground);
  form.Image5 = gfx::Bitmap(480, 240, gfx::kBlack);
  gfx::Canvas(form.Image5).FillRect({40, 20, 440, 220}, kTitleInk);
}

// A ship set up as a birth sets it up, handed to `engine` with AddShip.
inline actors::TRocket& AddShip(scene::TAnimate& engine, std::int32_t x, std::int32_t y,
                                std::int32_t frame = 0) {
  auto ship = actors::MakeActor<actors::TRocket>(&engine.Game);
  ship->Setup(frame, x, y, 0.0, 0.0, &MainSheet(), nullptr);
  ship->PrepareBuffer();
  ship->SetEngine(&engine);
  actors::TRocket& ref = *ship;
  engine.AddShip(std::move(ship));
  return ref;
}

// A large asteroid at (x, y), not moving on its own (its minimum speed still applies when
// it is stepped).
inline std::unique_ptr<actors::TTor> MakeRock(std::int32_t x, std::int32_t y) {
  auto rock = std::make_unique<actors::TTor>();
  rock->Setup(10, x, y, 0.0, 0.0, &MainSheet(), nullptr);
  rock->PrepareBuffer();
  return rock;
}

// A target that keeps its picture and takes from DrawChanged only the parts it names: what
// a window that is sent only the changes shows.
class ChangesOnlyTarget final : public scene::TargetCanvas {
 public:
  ChangesOnlyTarget(int width, int height) : picture_(width, height), canvas_(picture_) {}
  void FillRect(const gfx::Rect& r, gfx::Color c) override { canvas_.FillRect(r, c); }
  void Draw(int x, int y, const gfx::Bitmap& src) override {
    canvas_.Draw(x, y, src);
    ++whole;
  }
  void DrawChanged(int x, int y, const gfx::Bitmap& src,
                   std::span<const gfx::Rect> changed) override {
    last_changed.assign(changed.begin(), changed.end());
    for (const gfx::Rect& r : changed) {
      canvas_.CopyRect({x + r.left, y + r.top, x + r.right, y + r.bottom}, src, r);
      changed_area += static_cast<std::int64_t>(r.Width()) * r.Height();
    }
    ++partial;
  }
  const gfx::Bitmap& picture() const { return picture_; }

  int whole = 0;
  int partial = 0;
  std::int64_t changed_area = 0;
  std::vector<gfx::Rect> last_changed;

 private:
  gfx::Bitmap picture_;
  gfx::Canvas canvas_;
};

// Whether `shown` holds `frame` with its top-left corner at (left, top), wherever the two
// meet: -1 when it does, else the first row of `frame` that differs.
inline int FirstRowNotShown(const gfx::Bitmap& shown, const gfx::Bitmap& frame, int left, int top) {
  const gfx::Rect meet = gfx::Intersect({left, top, left + frame.width(), top + frame.height()},
                                        {0, 0, shown.width(), shown.height()});
  for (int y = meet.top; y < meet.bottom; ++y) {
    const gfx::Color* want = frame.Row(y - top) + (meet.left - left);
    if (!std::equal(want, want + meet.Width(), shown.Row(y) + meet.left)) return y - top;
  }
  return -1;
}

// The kinds in the engine's list, in order.
inline std::vector<std::string> Kinds(const scene::TAnimate& engine) {
  std::vector<std::string> kinds;
  for (std::int32_t i = 0; i < engine.Actors.Count(); ++i) {
    kinds.emplace_back(actors::ClassName(engine.Actors[i].Class()));
  }
  return kinds;
}

}  // namespace vorn::testing
