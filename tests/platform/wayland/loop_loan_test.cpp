#include "platform/wayland/loop_loan.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace vorn::wayland {
namespace {

using namespace std::chrono_literals;

// An idle callback that records the thread it ran on and, when asked, ends the loop.
struct Probe {
  std::atomic<bool> ran{false};
  std::thread::id on;
  LoopLoan* quit = nullptr;
  static gboolean Run(gpointer data) {
    auto* self = static_cast<Probe*>(data);
    self->on = std::this_thread::get_id();
    self->ran = true;
    if (self->quit != nullptr) self->quit->Quit();
    return G_SOURCE_REMOVE;
  }
};

bool WaitFor(const std::atomic<bool>& flag) {
  for (int i = 0; i < 500 && !flag; ++i) std::this_thread::sleep_for(10ms);
  return flag;
}

// The loop's work runs where the loop is: on the main thread until it is lent, then only when
// the borrower iterates, on the borrower's thread (the main thread waits meanwhile, even for
// work that is due), then on the main thread again once it is given back. Work that ends the
// loop while lent sends it back, and Run returns; nothing can borrow it after that.
TEST(LoopLoan, TheLoopsWorkRunsOnlyWhereTheLoopIs) {
  LoopLoan loan;
  std::atomic<bool> ended{false};
  std::thread main([&] {
    loan.Run();
    ended = true;
  });

  Probe before;
  g_idle_add(&Probe::Run, &before);
  ASSERT_TRUE(WaitFor(before.ran));
  EXPECT_EQ(before.on, main.get_id());

  // The main thread sleeps in its poll: Borrow wakes it.
  std::this_thread::sleep_for(50ms);
  ASSERT_TRUE(loan.Borrow());
  EXPECT_TRUE(loan.Borrow());  // held: at once
  Probe lent;
  g_idle_add(&Probe::Run, &lent);
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(lent.ran.load());  // due, but nobody runs the loop
  loan.Iterate();
  EXPECT_TRUE(lent.ran.load());
  EXPECT_EQ(lent.on, std::this_thread::get_id());

  loan.GiveBack();
  Probe after;
  g_idle_add(&Probe::Run, &after);
  ASSERT_TRUE(WaitFor(after.ran));
  EXPECT_EQ(after.on, main.get_id());

  ASSERT_TRUE(loan.Borrow());
  Probe ending;
  ending.quit = &loan;
  g_idle_add(&Probe::Run, &ending);
  loan.Iterate();
  EXPECT_TRUE(ending.ran.load());
  EXPECT_TRUE(WaitFor(ended));
  main.join();
  EXPECT_FALSE(loan.Borrow());
}

// The main thread may stop the drawing thread from the loop's own work (the user's key) while
// that thread waits to borrow the loop: the wait ends, Borrow fails, and the main thread's
// wait for the drawing thread to end does not hang.
TEST(LoopLoan, AWaitingBorrowGivesUpWhenLendingStops) {
  LoopLoan loan;
  std::atomic<bool> borrowing{false};
  std::atomic<bool> borrowed{true};
  std::atomic<bool> drawer_done{false};
  std::thread drawer;
  struct Stop {
    LoopLoan* loan;
    std::atomic<bool>* borrowing;
    std::atomic<bool>* drawer_done;
    bool drawer_ended = false;
  } stop{&loan, &borrowing, &drawer_done};
  std::thread main([&] {
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto* s = static_cast<Stop*>(data);
          // The drawing thread now waits in Borrow for this very iteration to end.
          while (!*s->borrowing) std::this_thread::sleep_for(1ms);
          std::this_thread::sleep_for(50ms);
          s->loan->StopLending();
          s->drawer_ended = WaitFor(*s->drawer_done);
          s->loan->Quit();
          return G_SOURCE_REMOVE;
        },
        &stop);
    loan.Run();
  });
  std::this_thread::sleep_for(20ms);
  drawer = std::thread([&] {
    borrowing = true;
    borrowed = loan.Borrow();
    drawer_done = true;
  });
  main.join();
  drawer.join();
  EXPECT_TRUE(stop.drawer_ended);
  EXPECT_FALSE(borrowed.load());
}

}  // namespace
}  // namespace vorn::wayland
