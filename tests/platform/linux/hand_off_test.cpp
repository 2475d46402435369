#include <gtest/gtest.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/linux/frame_hand_off.h"

namespace vorn::linux_host {
namespace {

// Waits until the wake descriptor is readable, as the main loop's poll does.
void WaitForWake(const PipeHandOff& hand_off) {
  pollfd fd{hand_off.wake_fd(), POLLIN, 0};
  ASSERT_EQ(poll(&fd, 1, -1), 1);
}

TEST(PipeHandOff, FramesRunOnTheServingThreadAndTheDrawerWaitsForEach) {
  PipeHandOff hand_off;
  const std::thread::id main_id = std::this_thread::get_id();
  std::atomic<int> ran_on_main{0};
  std::atomic<int> returned{0};
  std::thread drawer([&] {
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(hand_off.Synchronize([&] {
        if (std::this_thread::get_id() == main_id) ++ran_on_main;
        // The drawer is still waiting while its frame runs.
        EXPECT_EQ(returned.load(), ran_on_main.load() - 1);
      }));
      ++returned;
    }
  });
  int served = 0;
  while (served < 3) {
    WaitForWake(hand_off);
    if (hand_off.Serve()) ++served;
  }
  drawer.join();
  EXPECT_EQ(ran_on_main.load(), 3);
  EXPECT_EQ(returned.load(), 3);
}

// A frame nobody would see is left parked: the wake-up is taken (the loop does not spin on a
// readable pipe), the frame does not run and the drawer stays waiting, with nothing more to
// wake anyone, until a later Serve runs it.
TEST(PipeHandOff, ADrainedFrameWaitsForALaterServe) {
  PipeHandOff hand_off;
  std::atomic<bool> ran{false};
  std::atomic<bool> returned{false};
  std::thread drawer([&] {
    EXPECT_TRUE(hand_off.Synchronize([&] { ran = true; }));
    returned = true;
  });
  WaitForWake(hand_off);
  hand_off.Drain();
  pollfd fd{hand_off.wake_fd(), POLLIN, 0};
  EXPECT_EQ(poll(&fd, 1, 100), 0);  // nothing more to read
  EXPECT_FALSE(ran.load());
  EXPECT_FALSE(returned.load());
  EXPECT_TRUE(hand_off.Serve());
  drawer.join();
  EXPECT_TRUE(ran.load());
  EXPECT_TRUE(returned.load());
}

TEST(PipeHandOff, AWaitingFrameIsReleasedUnrunWhenServingStops) {
  PipeHandOff hand_off;
  std::atomic<bool> ran{false};
  bool result = true;
  std::thread drawer([&] { result = hand_off.Synchronize([&] { ran = true; }); });
  WaitForWake(hand_off);  // the frame is parked
  hand_off.StopServing();
  drawer.join();
  EXPECT_FALSE(result);
  EXPECT_FALSE(ran.load());
  EXPECT_FALSE(hand_off.Serve());
  // And every later hand-off returns at once.
  EXPECT_FALSE(hand_off.Synchronize([&] { ran = true; }));
  EXPECT_FALSE(ran.load());
}

TEST(PipeHandOff, ServeWithoutAWaitingFrameDoesNothing) {
  PipeHandOff hand_off;
  EXPECT_FALSE(hand_off.Serve());
}

TEST(PipeHandOff, WithAPauseTheDrawerReturnsOnlyOnceThePauseAfterItsFrameIsOver) {
  PipeHandOff hand_off;
  constexpr int kPause = 300;
  hand_off.PauseAfterFrames(kPause);
  InterruptibleSleeper sleeper(&hand_off);
  EXPECT_FALSE(hand_off.LastFrameDone().has_value());
  std::atomic<bool> ran{false};
  PipeHandOff::Clock::time_point returned{};
  std::chrono::milliseconds slept{};
  std::thread drawer([&] {
    EXPECT_TRUE(hand_off.Synchronize([&] { ran = true; }));
    returned = PipeHandOff::Clock::now();
    // The pause is over already: the drawing thread's sleep ends at once.
    sleeper.Sleep(kPause);
    slept =
        std::chrono::duration_cast<std::chrono::milliseconds>(PipeHandOff::Clock::now() - returned);
  });
  WaitForWake(hand_off);
  EXPECT_TRUE(hand_off.Serve());
  drawer.join();
  EXPECT_TRUE(ran.load());
  const auto done = hand_off.LastFrameDone();
  ASSERT_TRUE(done.has_value());
  EXPECT_GE(returned - *done, std::chrono::milliseconds(kPause));
  EXPECT_LT(slept, std::chrono::milliseconds(kPause / 2));
}

TEST(PipeHandOff, StoppingEndsAPauseAndReleasesAnUnservedFrame) {
  auto hand_off = std::make_shared<PipeHandOff>();
  constexpr int kDay = 24 * 60 * 60 * 1000;
  hand_off->PauseAfterFrames(kDay);
  auto results = std::make_shared<std::atomic<int>>(0);  // 1: the first returned true
  auto ran = std::make_shared<std::atomic<int>>(0);
  // Detached, so that a pause that stopping does not end fails the test instead of hanging it.
  std::thread([hand_off, results, ran] {
    if (hand_off->Synchronize([&] { ++*ran; })) *results = 1;
    if (!hand_off->Synchronize([&] { ++*ran; })) *results = *results + 2;
  }).detach();
  WaitForWake(*hand_off);
  EXPECT_TRUE(hand_off->Serve());  // the first frame runs; its pause is a day
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  hand_off->StopServing();
  for (int i = 0; i < 6000 && results->load() != 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(results->load(), 3);
  EXPECT_EQ(ran->load(), 1);
}

// While the host allows it, a frame runs on the drawing thread with the host's lock held and
// the main loop is not woken; otherwise it goes to the main thread as ever. The pause after a
// frame drawn there is the sleeper's, from the frame's end; once serving stops, nothing runs.
TEST(PipeHandOff, FramesTheHostAllowsRunOnTheDrawingThreadUnderItsLock) {
  PipeHandOff hand_off;
  constexpr int kPause = 200;
  hand_off.PauseAfterFrames(kPause);
  InterruptibleSleeper sleeper(&hand_off);
  std::mutex lock;
  std::atomic<bool> here{false};
  hand_off.RunFramesHereWhen(lock, [&] { return here.load(); });
  const std::thread::id main_id = std::this_thread::get_id();
  std::atomic<int> ran_here{0};
  std::atomic<int> ran_on_main{0};
  std::atomic<bool> locked_while_here{true};
  std::chrono::milliseconds slept{};
  auto frame = [&] {
    if (std::this_thread::get_id() == main_id) {
      ++ran_on_main;
    } else {
      ++ran_here;
      // Held by this thread: another one cannot take it.
      std::thread probe([&] {
        if (lock.try_lock()) {
          locked_while_here = false;
          lock.unlock();
        }
      });
      probe.join();
    }
  };
  std::thread drawer([&] {
    EXPECT_TRUE(hand_off.Synchronize(frame));  // on the main thread
    here = true;
    EXPECT_TRUE(hand_off.Synchronize(frame));
    const auto returned = PipeHandOff::Clock::now();
    // From the end of this frame, not of the last one the main thread ran.
    sleeper.Sleep(kPause);
    slept =
        std::chrono::duration_cast<std::chrono::milliseconds>(PipeHandOff::Clock::now() - returned);
    EXPECT_TRUE(hand_off.Synchronize(frame));
    here = false;
    EXPECT_TRUE(hand_off.Synchronize(frame));  // on the main thread
  });
  WaitForWake(hand_off);
  EXPECT_TRUE(hand_off.Serve());
  WaitForWake(hand_off);
  EXPECT_EQ(ran_here.load(), 2);  // both ran without waking the loop
  EXPECT_TRUE(hand_off.Serve());
  drawer.join();
  EXPECT_EQ(ran_on_main.load(), 2);
  EXPECT_TRUE(locked_while_here.load());
  EXPECT_GE(slept, std::chrono::milliseconds(kPause - 20));

  here = true;
  hand_off.StopServing();
  EXPECT_FALSE(hand_off.Synchronize(frame));
  EXPECT_EQ(ran_here.load(), 2);
}

// A loop the drawing thread borrows, as the host's main loop would be: what it was asked, in
// order, and whether the host's lock was free while the loop's work ran.
class RecordingLoop final : public BorrowableLoop {
 public:
  explicit RecordingLoop(std::mutex& lock) : lock_(lock) {}
  bool Borrow() override {
    calls += 'b';
    held = lendable;
    return held;
  }
  void Iterate() override {
    calls += 'i';
    std::thread probe([&] {
      if (lock_.try_lock()) {
        lock_.unlock();
      } else {
        locked_while_iterating = true;
      }
    });
    probe.join();
  }
  void GiveBack() override {
    if (held) calls += 'g';
    held = false;
  }
  void StopLending() override { lendable = false; }
  std::string calls;  // touched by the drawing thread only, read after it is joined
  bool held = false;
  bool lendable = true;
  bool locked_while_iterating = false;

 private:
  std::mutex& lock_;
};

// With the host's loop to borrow, each frame drawn here comes after the loop's due work, run
// on the drawing thread without the lock; the loop goes back before a frame goes to the main
// thread, when it cannot be lent (the frame then goes to the main thread), and when the
// drawing thread ends.
TEST(PipeHandOff, FramesDrawnHereComeAfterTheLoopsWorkAndTheLoopGoesBackWithTheNextOneOnMain) {
  PipeHandOff hand_off;
  std::mutex lock;
  RecordingLoop loop(lock);
  std::atomic<bool> here{true};
  hand_off.RunFramesHereWhen(lock, [&] { return here.load(); }, &loop);
  const std::thread::id main_id = std::this_thread::get_id();
  std::atomic<int> ran_on_main{0};
  auto frame = [&] {
    if (std::this_thread::get_id() == main_id) {
      ++ran_on_main;
    } else {
      loop.calls += 'F';
    }
  };
  std::thread drawer([&] {
    EXPECT_TRUE(hand_off.Synchronize(frame));
    EXPECT_TRUE(hand_off.Synchronize(frame));
    here = false;
    EXPECT_TRUE(hand_off.Synchronize(frame));  // on the main thread
    here = true;
    loop.lendable = false;
    EXPECT_TRUE(hand_off.Synchronize(frame));  // on the main thread too
    loop.lendable = true;
    EXPECT_TRUE(hand_off.Synchronize(frame));
    hand_off.DrawingThreadEnds();
  });
  for (int served = 0; served < 2;) {
    WaitForWake(hand_off);
    if (hand_off.Serve()) ++served;
  }
  drawer.join();
  EXPECT_EQ(ran_on_main.load(), 2);
  EXPECT_EQ(loop.calls, "biFbiFgbbiFg");
  EXPECT_FALSE(loop.locked_while_iterating);
}

TEST(InterruptibleSleeper, InterruptEndsTheSleepAndEveryLaterOne) {
  auto sleeper = std::make_shared<InterruptibleSleeper>();
  auto woke = std::make_shared<std::atomic<int>>(0);
  constexpr int kDay = 24 * 60 * 60 * 1000;
  // Detached, so that a sleeper that ignores the interrupt fails the test instead of hanging it.
  std::thread([sleeper, woke] {
    sleeper->Sleep(kDay);
    ++*woke;
    sleeper->Sleep(kDay);  // after the interrupt: at once
    ++*woke;
  }).detach();
  sleeper->Interrupt();
  for (int i = 0; i < 6000 && woke->load() < 2; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(woke->load(), 2);
}

}  // namespace
}  // namespace vorn::linux_host
