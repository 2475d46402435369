/*
 * Checks the delay between frames and how the drawing loop ends. Execute hands each frame to a
 * FrameHandOff, sleeps through a Sleeper and finishes with Cleanup; fakes of both run on the
 * calling thread, so no real time passes. The drawing object and the sleeper write to one log, and
 * comparing it whole checks the order of the steps as well as their number.
 */
#include "saver/pacing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scene/memory_target.h"

namespace vorn::saver {
namespace {

TEST(PacingTest, SpeedTable) {
  struct Case {
    std::int32_t speed, delay;
  };
  // Speeds 0 to 9 give 100 - 10 * speed, so 3 gives 70; 10 gives 5 rather than 0, and anything
  // outside 0 to 10 gets 20, the delay of speed 8.
  const Case cases[] = {{0, 100}, {1, 90},   {2, 80},         {3, 70},        {4, 60}, {5, 50},
                        {6, 40},  {7, 30},   {8, 20},         {9, 10},        {10, 5}, {11, 20},
                        {-1, 20}, {100, 20}, {INT32_MIN, 20}, {INT32_MAX, 20}};
  for (const Case& c : cases) EXPECT_EQ(DelayForSpeed(c.speed), c.delay) << c.speed;
}

// Everything the loop does, in order, as words: "frame", "sleep 50", "cleanup", ...
using Log = std::vector<std::string>;

class LoggingThread final : public TSaverBasics {
 public:
  LoggingThread(scene::TargetCanvas* target, std::int32_t delay, Log& log)
      : TSaverBasics(target, {0, 0, 4, 3}, delay), log_(&log) {}
  void PaintFrame() override {
    // Counted before the callback runs, so on_frame sees 1 for the first frame.
    ++frames;
    log_->push_back("frame");
    if (on_frame) on_frame(frames);
  }
  void Cleanup() override { log_->push_back("cleanup"); }

  int frames = 0;
  std::function<void(int)> on_frame;  // called with the frame's number, inside the frame

 private:
  Log* log_;
};

// Runs each frame at once, as a main thread that is always ready would; stops serving
// from a given hand-off on.
class FakeHandOff final : public FrameHandOff {
 public:
  bool Synchronize(const std::function<void()>& frame) override {
    // Refused calls count too, which lets a test tell a refused hand-off from one that was never
    // tried.
    ++calls;
    if (served_left == 0) return false;
    if (served_left > 0) --served_left;
    frame();
    return true;
  }
  int calls = 0;
  int served_left = -1;  // -1: serves for ever
};

class FakeSleeper final : public Sleeper {
 public:
  explicit FakeSleeper(Log& log) : log_(&log) {}
  void Sleep(std::int32_t ms) override {
    ++sleeps;
    log_->push_back("sleep " + std::to_string(ms));
    if (on_sleep) on_sleep(sleeps);
  }
  int sleeps = 0;
  std::function<void(int)> on_sleep;

 private:
  Log* log_;
};

class PacingLoopTest : public ::testing::Test {
 protected:
  scene::MemoryTarget target_{4, 3};
  Log log_;
  FakeHandOff hand_off_;
  FakeSleeper sleeper_{log_};
};

// Terminate does not cut the current round short: the third frame still gets its sleep, and the
// loop ends before a fourth hand-off.
TEST_F(PacingLoopTest, AStopAskedForInsideAFrameEndsTheLoopAfterThatFramesSleep) {
  LoggingThread thread(&target_, 50, log_);
  thread.on_frame = [&](int n) {
    if (n == 3) thread.Terminate();
  };
  thread.Execute(hand_off_, sleeper_);
  EXPECT_EQ(log_, (Log{"frame", "sleep 50", "frame", "sleep 50", "frame", "sleep 50", "cleanup"}));
}

TEST_F(PacingLoopTest, AStopAskedForDuringASleepTakesEffectAfterIt) {
  LoggingThread thread(&target_, 5, log_);
  sleeper_.on_sleep = [&](int n) {
    if (n == 2) thread.Terminate();
  };
  thread.Execute(hand_off_, sleeper_);
  EXPECT_EQ(log_, (Log{"frame", "sleep 5", "frame", "sleep 5", "cleanup"}));
}

TEST_F(PacingLoopTest, AStopBeforeTheStartDrawsNothing) {
  LoggingThread thread(&target_, 50, log_);
  thread.Terminate();
  thread.Execute(hand_off_, sleeper_);
  EXPECT_EQ(log_, Log{"cleanup"});
  EXPECT_EQ(hand_off_.calls, 0);
}

TEST_F(PacingLoopTest, AHandOffNoLongerServedEndsTheLoopWithoutSleeping) {
  LoggingThread thread(&target_, 50, log_);
  // Two frames are served and the third call is refused, hence three calls but only two frames and
  // two sleeps in the log.
  hand_off_.served_left = 2;
  thread.Execute(hand_off_, sleeper_);
  EXPECT_EQ(log_, (Log{"frame", "sleep 50", "frame", "sleep 50", "cleanup"}));
  EXPECT_EQ(hand_off_.calls, 3);
  EXPECT_FALSE(thread.Terminated());  // it ended by itself, nobody asked
}

TEST_F(PacingLoopTest, NoSleepWhenTheDelayIsNotPositive) {
  for (const std::int32_t delay : {0, -5}) {
    // A fresh log for each delay, since the fixture's log_ would carry the first round's events
    // into the second.
    Log log;
    FakeSleeper sleeper(log);
    LoggingThread thread(&target_, delay, log);
    thread.on_frame = [&](int n) {
      if (n == 2) thread.Terminate();
    };
    thread.Execute(hand_off_, sleeper);
    EXPECT_EQ(log, (Log{"frame", "frame", "cleanup"})) << delay;
  }
}

TEST_F(PacingLoopTest, WithoutATargetOnlyCleansUp) {
  LoggingThread thread(nullptr, 50, log_);
  thread.Execute(hand_off_, sleeper_);
  // A null target ends the run before the first hand-off, yet Cleanup still runs.
  EXPECT_EQ(log_, Log{"cleanup"});
  EXPECT_EQ(hand_off_.calls, 0);
}

TEST_F(PacingLoopTest, CleanupRunsOnceEvenIfExecuteIsCalledAgain) {
  LoggingThread thread(&target_, 50, log_);
  thread.Terminate();
  thread.Execute(hand_off_, sleeper_);
  thread.Execute(hand_off_, sleeper_);
  EXPECT_EQ(log_, Log{"cleanup"});
}

TEST(SaverBasicsTest, AreaGivesSizeButNoWorkBitmap) {
  scene::MemoryTarget target(1, 1);
  TSaverBasics basics(&target, {0, 0, 152, 112}, 50);
  EXPECT_EQ(basics.AreaWidth, 152);
  EXPECT_EQ(basics.AreaHeight, 112);
  // The work bitmap is the preview's to make; the pacing alone needs none.
  EXPECT_TRUE(basics.Buffer.empty());
  EXPECT_EQ(basics.Delay, 50);

  // A rectangle of extreme corners does not overflow.
  TSaverBasics odd(&target, {INT32_MAX, 0, INT32_MIN, 0}, 50);
  // The true difference, INT32_MIN - INT32_MAX = -4294967295, does not fit 32 bits; the width
  // stops at INT32_MIN, where wrapping would give 1.
  EXPECT_EQ(odd.AreaWidth, INT32_MIN);
  EXPECT_TRUE(odd.Buffer.empty());
}

}  // namespace
}  // namespace vorn::saver
