#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "gfx/canvas.h"
#include "scene/animate.h"
#include "scene/game_state.h"
#include "scene/random.h"
#include "scene/scene_host.h"
#include "scene/target.h"
#include "scene_test_support.h"

namespace vorn::scene {
namespace {

using testing::ChangesOnlyTarget;

// The real game with the built-in pictures through its title, the ship's birth, the first
// wave, shots and explosions:
// after every frame the target fed only the changes shows exactly the composed frame.
TEST(FrameChanges, ATargetSentOnlyTheChangesShowsEveryFrameWhole) {
  const FixedDesktop desktop(1024, 768);
  TDlg_Vorn form(&desktop);
  ScopedRandom random(form.Game.Random, SequenceClock(1));
  LoadBuiltInAssets(form);
  form.StartScene({0, 0, 1024, 768});
  ChangesOnlyTarget target(1024, 768);

  constexpr int kFrames = 1000;
  int banner_sent = 0;
  for (int frame = 1; frame <= kFrames; ++frame) {
    form.DrawFrame(target);
    // The logo banner, in its place from the first frame on.
    const gfx::Rect banner{490, 550, 790, 595};
    if (std::any_of(target.last_changed.begin(), target.last_changed.end(),
                    [&](const gfx::Rect& r) {
                      return r.left < banner.right && banner.left < r.right &&
                             r.top < banner.bottom && banner.top < r.bottom;
                    })) {
      ++banner_sent;
    }
    ASSERT_EQ(testing::FirstRowNotShown(target.picture(), form.Engine->ComposedFrame(),
                                        form.Game.FieldLeft, form.Game.FieldTop),
              -1)
        << "frame " << frame;
  }
  EXPECT_EQ(target.whole, 1) << "only the first frame goes whole";
  EXPECT_EQ(target.partial, kFrames - 1);
  // The point of it: a frame changes well under half of the playfield on average, and what
  // is drawn the same in every frame, like the banner, is not sent again unless something
  // passes over it.
  EXPECT_LT(target.changed_area / (kFrames - 1), 800 * 600 / 2);
  EXPECT_LT(banner_sent, kFrames / 10) << "average changed area " << target.changed_area / (kFrames - 1);
}

TEST(FrameChanges, AnotherTargetOrPlaceGetsTheWholeFrame) {
  const FixedDesktop desktop(800, 600);
  TDlg_Vorn form(&desktop);
  ScopedRandom random(form.Game.Random, SequenceClock(2));
  LoadBuiltInAssets(form);
  form.StartScene({0, 0, 800, 600});
  ChangesOnlyTarget first(800, 600);
  ChangesOnlyTarget second(800, 600);
  form.DrawFrame(first);
  form.DrawFrame(first);
  EXPECT_EQ(first.whole, 1);
  EXPECT_EQ(first.partial, 1);
  form.DrawFrame(second);
  EXPECT_EQ(second.whole, 1);
  EXPECT_EQ(second.partial, 0);
  form.Game.FieldLeft += 1;  // the playfield moved (a hack window changed its size)
  form.DrawFrame(second);
  EXPECT_EQ(second.whole, 2);
  EXPECT_EQ(second.partial, 0);
}

}  // namespace
}  // namespace vorn::scene
