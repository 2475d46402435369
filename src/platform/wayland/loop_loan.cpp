#include "platform/wayland/loop_loan.h"

#include <glib.h>

namespace vorn::wayland {
namespace {

// At most this many dispatches a frame: a flood of events is taken over several frames rather
// than holding one back. GDK hands on one event a dispatch.
constexpr int kMostDispatches = 64;

}  // namespace

void LoopLoan::Run() {
  std::unique_lock lock(mutex_);
  while (!quit_) {
    if (wanted_ && !refused_) {
      wanted_ = false;
      lent_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return !lent_; });
      continue;
    }
    lock.unlock();
    g_main_context_iteration(nullptr, TRUE);
    lock.lock();
  }
  ended_ = true;
  changed_.notify_all();
}

void LoopLoan::Quit() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  // Run's iteration, if it waits for events, returns; while lent, Iterate gives the loop back.
  g_main_context_wakeup(nullptr);
}

bool LoopLoan::Borrow() {
  std::unique_lock lock(mutex_);
  if (lent_) return true;
  if (quit_ || ended_ || refused_) return false;
  wanted_ = true;
  lock.unlock();
  // The main thread's iteration returns, and Run lends the loop before it starts another.
  g_main_context_wakeup(nullptr);
  lock.lock();
  changed_.wait(lock, [this] { return lent_ || ended_ || quit_ || refused_; });
  wanted_ = false;
  return lent_;
}

void LoopLoan::Iterate() {
  for (int i = 0; i < kMostDispatches && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
  std::lock_guard lock(mutex_);
  if (quit_ && lent_) {
    lent_ = false;
    changed_.notify_all();
  }
}

void LoopLoan::StopLending() {
  {
    std::lock_guard lock(mutex_);
    refused_ = true;
  }
  changed_.notify_all();
}

void LoopLoan::GiveBack() {
  std::lock_guard lock(mutex_);
  if (!lent_) return;
  lent_ = false;
  changed_.notify_all();
}

}  // namespace vorn::wayland
