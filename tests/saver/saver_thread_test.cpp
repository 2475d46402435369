/*
 * Drives a saver thread with fake services and checks, pixel by pixel, what its constructor and
 * its frames leave on an in-memory target. The fixture owns the settings, the pictures and the
 * recorders and lends them to a thread built in each test body, so they outlive it. Stored
 * settings and the background must be in place before the thread is built, because the
 * constructor's results are what many checks look at. After that a test calls PaintFrame directly,
 * or lets Execute run the loop until Terminate.
 */
#include "saver/saver_thread.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "gfx/canvas.h"
#include "saver/memory_settings.h"
#include "scene/memory_target.h"
#include "scene/sheet_layout.h"

namespace vorn::saver {
namespace {

constexpr gfx::Color kBuiltIn = gfx::Rgb(10, 20, 30);
constexpr gfx::Color kCell10 = gfx::Rgb(200, 0, 0);
constexpr gfx::Color kCell11 = gfx::Rgb(0, 200, 0);

// Rotation cell n of the large asteroid on the main sheet: 6 cells of 64 x 64 a row, from
// y 384 on.
gfx::Rect RockCell(int n) {
  // Six cells a row puts cell 10 in the second row (10 / 6 = 1, remainder 4), so its top is at y
  // 384 + 64 = 448, and cell 11 is its right neighbour.
  return scene::sheet::kAsteroidCells.Cell(n);
}

// A main sheet of background colour where cells 10 and 11 hold a colour each, apart from
// their bottom-left pixel, which is the transparent colour of every cell.
gfx::Bitmap Sheet() {
  gfx::Bitmap sheet(scene::sheet::kMainSheetWidth, scene::sheet::kMainSheetHeight,
                    actors::kSheetBackground);
  gfx::Canvas canvas(sheet);
  // The two colours differ so that a test can tell from one pixel which rotation frame was drawn.
  for (const auto& [n, colour] : {std::pair{10, kCell10}, std::pair{11, kCell11}}) {
    const gfx::Rect r = RockCell(n);
    canvas.FillRect(r, colour);
    // The bottom edge of a Rect lies outside it, so the last row is bottom - 1. It is set after
    // the fill, which would otherwise paint over it.
    sheet.SetPixel(r.left, r.bottom - 1, actors::kSheetBackground);
  }
  return sheet;
}

// Keeps the areas it was started with and counts its frames. The single lime pixel it draws at the
// origin proves that the thread handed over the real target.
class FakeScene final : public SceneDriver {
 public:
  void StartScene(const gfx::Rect& area) override { started.push_back(area); }
  void DrawFrame(scene::TargetCanvas& target) override {
    ++frames;
    target.FillRect({0, 0, 1, 1}, gfx::kLime);
  }
  std::vector<gfx::Rect> started;
  int frames = 0;
};

class NoScreen final : public ScreenCapture {
 public:
  gfx::Bitmap CaptureScreen() override { return gfx::Bitmap(); }
};

class NoPictures final : public PictureFiles {
 public:
  bool Exists(const std::string&) override { return false; }
  std::optional<gfx::Bitmap> Load(const std::string&) override { return std::nullopt; }
};

// Notes the requested times without waiting, so the tests run at full speed and can compare the
// exact sequence of sleeps.
class RecordingSleeper final : public Sleeper {
 public:
  void Sleep(std::int32_t ms) override { sleeps.push_back(ms); }
  std::vector<std::int32_t> sleeps;
};

class SaverThreadTest : public ::testing::Test {
 protected:
  SaverThreadServices Services() {
    // The order has to match what SaverThreadServices expects. The sheet is passed on by address,
    // as the preview test compares the asteroid's sheet pointer with &sheet_.
    return {settings_, scene_, background_, sheet_, screen_, pictures_, sleeper_};
  }
  void SetSpeed(const char* text) { settings_.Set(kSettingsSection, kSpeedName, text); }
  void SetBackgroundKind(const char* text) {
    settings_.Set(kSettingsSection, kBackgroundKindName, text);
  }

  // Larger than the small preview areas, so a test can see where the thread's changes to the
  // picture stop.
  gfx::Bitmap background_{800, 600, kBuiltIn};  // the scene form's Image4
  const gfx::Bitmap sheet_ = Sheet();           // its Image1
  MemorySettings settings_;
  FakeScene scene_;
  NoScreen screen_;
  NoPictures pictures_;
  RecordingSleeper sleeper_;
};

TEST_F(SaverThreadTest, PreviewCentresAFrozenAsteroidAndStartsNoScene) {
  scene::MemoryTarget target(152, 112, gfx::kYellow);
  TSaverThread thread(SaverMode::Preview, &target, {0, 0, 152, 112}, Services());
  // An assertion that stops the test here, since the lines below dereference the pointer. The
  // expected place centres a 64 x 64 cell: (152 - 64) / 2 = 44 and (112 - 64) / 2 = 24.
  ASSERT_NE(thread.PreviewRock, nullptr);
  EXPECT_EQ(thread.PreviewRock->X, 44);
  EXPECT_EQ(thread.PreviewRock->Y, 24);
  EXPECT_EQ(thread.PreviewRock->Frame, 10);
  EXPECT_TRUE(thread.PreviewRock->Frozen);
  EXPECT_EQ(thread.PreviewRock->Sheet, &sheet_);
  EXPECT_TRUE(scene_.started.empty());
  EXPECT_EQ(thread.Delay, 50);  // no stored speed: 5
}

TEST_F(SaverThreadTest, PreviewFrameDrawsTheTurningAsteroidOnBlackAndSleepsMore) {
  scene::MemoryTarget target(152, 112, gfx::kYellow);
  TSaverThread thread(SaverMode::Preview, &target, {0, 0, 152, 112}, Services());

  thread.PaintFrame();
  // Refers to the target's own bitmap, so the checks after the second PaintFrame see the new
  // picture through the same name.
  const gfx::Bitmap& shown = target.bitmap();
  EXPECT_EQ(shown.Pixel(44 + 10, 24 + 10), kCell10);
  EXPECT_EQ(shown.Pixel(44 + 63, 24), kCell10);
  EXPECT_EQ(shown.Pixel(44, 24 + 63), gfx::kBlack);  // the transparent corner
  EXPECT_EQ(shown.Pixel(43, 24), gfx::kBlack);       // the area around is black
  EXPECT_EQ(shown.Pixel(151, 111), gfx::kBlack);
  // This sleep comes from inside PaintFrame, on top of the pacing that Execute does between
  // frames.
  EXPECT_EQ(sleeper_.sleeps, std::vector<std::int32_t>{100});

  thread.PaintFrame();  // the next rotation frame, in the same place
  EXPECT_EQ(shown.Pixel(44 + 10, 24 + 10), kCell11);
  EXPECT_EQ(thread.PreviewRock->X, 44);
  EXPECT_EQ(thread.PreviewRock->Y, 24);
  EXPECT_EQ(scene_.frames, 0);
}

TEST_F(SaverThreadTest, PreviewSleepsMoreOnlyBelowAHundredMilliseconds) {
  struct Case {
    const char* speed;
    std::vector<std::int32_t> sleeps;
  };
  // Only speed 0 expects no additional sleep; 1, 10 and 11 each expect one of 100 ms. Speed 1 is
  // therefore the first stored value on the other side of the limit.
  for (const Case& c : {Case{"0", {}}, Case{"1", {100}}, Case{"10", {100}}, Case{"11", {100}}}) {
    SetSpeed(c.speed);
    // The sleeper is shared by all the cases, so what the previous one recorded has to go first.
    sleeper_.sleeps.clear();
    scene::MemoryTarget target(100, 100);
    TSaverThread thread(SaverMode::Preview, &target, {0, 0, 100, 100}, Services());
    thread.PaintFrame();
    EXPECT_EQ(sleeper_.sleeps, c.sleeps) << c.speed;
  }
}

TEST_F(SaverThreadTest, FullScreenStartsTheSceneWithTheAreaAndDrawsItsFrames) {
  SetSpeed("10");
  scene::MemoryTarget target(1024, 768);
  TSaverThread thread(SaverMode::FullScreen, &target, {0, 0, 1024, 768}, Services());
  EXPECT_EQ(thread.PreviewRock, nullptr);
  ASSERT_EQ(scene_.started.size(), 1u);
  // The extra parentheses keep the commas inside the braces from being read as separate macro
  // arguments.
  EXPECT_EQ(scene_.started[0], (gfx::Rect{0, 0, 1024, 768}));
  EXPECT_EQ(thread.Delay, 5);

  thread.PaintFrame();
  thread.PaintFrame();
  EXPECT_EQ(scene_.frames, 2);
  EXPECT_EQ(target.bitmap().Pixel(0, 0), gfx::kLime);
  EXPECT_TRUE(sleeper_.sleeps.empty());
}

TEST_F(SaverThreadTest, ConstructorPreparesTheBackgroundInEveryMode) {
  // No stored kind means "Black": the top-left area-sized part of the picture goes black.
  for (const SaverMode mode : {SaverMode::FullScreen, SaverMode::Preview}) {
    // The constructor paints on this picture, so each mode needs a fresh one; otherwise the second
    // pass would find the black left by the first.
    background_ = gfx::Bitmap(800, 600, kBuiltIn);
    scene::MemoryTarget target(152, 112);
    TSaverThread thread(mode, &target, {0, 0, 152, 112}, Services());
    EXPECT_EQ(thread.AppliedBackground(), BackgroundKind::Black);
    // With an area of 152 x 112 the last blackened pixel is (151, 111), and x 152 is the first
    // column that must keep its colour.
    EXPECT_EQ(background_.Pixel(151, 111), gfx::kBlack);
    EXPECT_EQ(background_.Pixel(152, 111), kBuiltIn);
  }
  // "Default" leaves it alone.
  SetBackgroundKind("3");
  background_ = gfx::Bitmap(800, 600, kBuiltIn);
  scene::MemoryTarget target(152, 112);
  TSaverThread thread(SaverMode::FullScreen, &target, {0, 0, 152, 112}, Services());
  EXPECT_EQ(thread.AppliedBackground(), BackgroundKind::BuiltIn);
  EXPECT_EQ(background_, gfx::Bitmap(800, 600, kBuiltIn));
  // The game draws on its own back buffer: no work bitmap of the area's size.
  EXPECT_TRUE(thread.Buffer.empty());
}

// Runs the real loop with a hand-off that ends it after three frames. The two sleepers keep the
// loop's pacing apart from the sleeps inside the frames.
TEST_F(SaverThreadTest, RunsItsFramesThroughTheLoopAndFreesTheBufferAtTheEnd) {
  class CountingHandOff final : public FrameHandOff {
   public:
    explicit CountingHandOff(TSaverThread& t) : thread(&t) {}
    bool Synchronize(const std::function<void()>& frame) override {
      frame();
      // Terminate is called while the loop is still inside its third hand-off. The loop finishes
      // that round, which is why three pacing sleeps are expected and not two.
      if (++frames == 3) thread->Terminate();
      return true;
    }
    TSaverThread* thread;
    int frames = 0;
  };
  scene::MemoryTarget target(152, 112);
  TSaverThread thread(SaverMode::Preview, &target, {0, 0, 152, 112}, Services());
  // The preview composes its frames in a work bitmap of the area's size.
  EXPECT_EQ(thread.Buffer.width(), 152);
  EXPECT_EQ(thread.Buffer.height(), 112);
  CountingHandOff hand_off(thread);
  RecordingSleeper pacing_sleeper;
  thread.Execute(hand_off, pacing_sleeper);
  EXPECT_EQ(pacing_sleeper.sleeps, (std::vector<std::int32_t>{50, 50, 50}));
  EXPECT_EQ(sleeper_.sleeps, (std::vector<std::int32_t>{100, 100, 100}));  // inside the frames
  // The rotation starts at 10 and moves on by one for each of the three frames. PreviewRock is
  // still there after Execute, while the work bitmap has been released.
  EXPECT_EQ(thread.PreviewRock->Frame, 13);
  EXPECT_TRUE(thread.Buffer.empty());
}

}  // namespace
}  // namespace vorn::saver
