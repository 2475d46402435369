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

namespace vorn::scene {
namespace {

// A target that keeps its picture and takes from DrawChanged only the parts it names: what
// a window that is sent only the changes shows.
class ChangesOnlyTarget final : public TargetCanvas {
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
    const gfx::Bitmap& back = form.Engine->BackBuffer;
    for (int y = 0; y < back.height(); ++y) {
      const gfx::Color* shown = target.picture().Row(form.Game.FieldTop + y) + form.Game.FieldLeft;
      ASSERT_TRUE(std::equal(back.Row(y), back.Row(y) + back.width(), shown))
          << "frame " << frame << ", row " << y;
    }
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
