// Two scenes in one process share nothing: stepped in turn, each draws exactly the frames it
// draws alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "gfx/bitmap.h"
#include "scene/animate.h"
#include "scene/memory_target.h"
#include "scene/random.h"
#include "scene/scene_host.h"

namespace vorn::scene {
namespace {

constexpr int kFrames = 700;  // through the title, the birth, the first wave and splits

// A hash of the pixels of a frame.
std::uint64_t Hash(const gfx::Bitmap& frame) {
  const std::span<const gfx::Color> pixels = frame.Pixels();
  return std::hash<std::string_view>{}(
      std::string_view(reinterpret_cast<const char*>(pixels.data()), pixels.size_bytes()));
}

// A started scene with the built-in pictures on a screen of `width` x `height`, drawing from
// a fixed clock sequence and seed.
struct Scene {
  Scene(std::uint32_t seed, std::int32_t width, std::int32_t height)
      : desktop(width, height), form(&desktop), target(width, height) {
    LoadBuiltInAssets(form);
    form.Game.Random.SetClock(SequenceClock(seed));
    form.Game.Random.SetSeed(seed);
    form.StartScene({0, 0, width, height});
  }
  std::uint64_t Frame() {
    form.DrawFrame(target);
    return Hash(form.Engine->ComposedFrame());
  }

  FixedDesktop desktop;
  TDlg_Vorn form;
  MemoryTarget target;
};

std::vector<std::uint64_t> Alone(std::uint32_t seed, std::int32_t width, std::int32_t height) {
  Scene scene(seed, width, height);
  std::vector<std::uint64_t> hashes;
  for (int i = 0; i < kFrames; ++i) hashes.push_back(scene.Frame());
  return hashes;
}

TEST(TwoScenes, SteppedInTurnEachDrawsWhatItDrawsAlone) {
  const std::vector<std::uint64_t> first_alone = Alone(1, 1024, 768);
  const std::vector<std::uint64_t> second_alone = Alone(2, 640, 480);
  ASSERT_NE(first_alone, second_alone) << "the two runs must differ to show anything";

  Scene first(1, 1024, 768);
  Scene second(2, 640, 480);
  std::vector<std::uint64_t> first_turns, second_turns;
  for (int i = 0; i < kFrames; ++i) {
    first_turns.push_back(first.Frame());
    second_turns.push_back(second.Frame());
  }
  for (std::size_t i = 0; i < first_alone.size(); ++i) {
    ASSERT_EQ(first_turns[i], first_alone[i]) << "first scene, frame " << i + 1;
    ASSERT_EQ(second_turns[i], second_alone[i]) << "second scene, frame " << i + 1;
  }
  // The runs reached the game, where rocks, splits and debris draw from the generator.
  EXPECT_GT(first.form.Game.Score, 0);
  EXPECT_GT(second.form.Game.Score, 0);
}

}  // namespace
}  // namespace vorn::scene
