#include "platform/x11/event_loop.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>

namespace vorn::x11 {
namespace {

// The self-pipe of the stop signals: the handler only writes a byte, the loop reads it.
int g_signal_pipe[2] = {-1, -1};

void OnStopSignal(int) {
  const int saved = errno;
  const char byte = 's';
  if (g_signal_pipe[1] >= 0) {
    [[maybe_unused]] const ssize_t written = write(g_signal_pipe[1], &byte, 1);
  }
  errno = saved;
}

}  // namespace

void RunLoop(XConnection& x, linux_host::PipeHandOff& hand_off, const LoopHandlers& h) {
  using Clock = std::chrono::steady_clock;
  Display* display = x.display();
  auto next_tick = Clock::now() + std::chrono::milliseconds(h.tick_ms);
  bool parked = false;  // a frame waits until the window is seen again
  while (!h.done()) {
    // Events Xlib has already read (while a frame waited for the server, say) are handled
    // before the poll, which would not see them; the connection itself is read only when
    // the poll says something arrived, so an idle turn makes no read that finds nothing.
    while (!h.done() && XEventsQueued(display, QueuedAlready) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      h.on_event(event);
    }
    if (h.done() || x.WatchedWindowGone()) break;
    if (parked && h.seen()) {
      parked = false;
      if (h.tick_ms > 0) {
        h.on_tick();
        next_tick = Clock::now() + std::chrono::milliseconds(h.tick_ms);
      }
      if (hand_off.Serve() && !x.WatchedWindowGone()) h.after_frame();
      continue;
    }
    XFlush(display);

    int timeout = -1;
    if (parked) {
      timeout = h.recheck_ms ? h.recheck_ms() : -1;
    } else if (h.tick_ms > 0) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(next_tick - Clock::now()).count();
      timeout = static_cast<int>(std::max<long long>(0, left));
    }
    pollfd fds[3] = {{ConnectionNumber(display), POLLIN, 0},
                     {hand_off.wake_fd(), POLLIN, 0},
                     {g_signal_pipe[0], POLLIN, 0}};
    const int ready = poll(fds, 3, timeout);
    if (ready < 0 && errno != EINTR) break;
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      // Reads what arrived into the queue, handled at the top of the loop; a connection the
      // server closed makes Xlib end the program as it always did.
      XEventsQueued(display, QueuedAfterReading);
    }
    if (ready > 0 && (fds[2].revents & POLLIN) != 0) {
      char buffer[16];
      while (read(g_signal_pipe[0], buffer, sizeof buffer) > 0) {
      }
      h.on_stop_signal();
      continue;
    }
    if (ready > 0 && (fds[1].revents & POLLIN) != 0) {
      if (h.seen && !h.seen()) {
        hand_off.Drain();
        parked = true;
      } else if (hand_off.Serve() && !x.WatchedWindowGone()) {
        h.after_frame();
      }
    }
    if (!parked && h.tick_ms > 0 && Clock::now() >= next_tick) {
      h.on_tick();
      // Fixed ticks, as a system timer gives them; a late loop does not bunch them up.
      next_tick += std::chrono::milliseconds(h.tick_ms);
      if (next_tick < Clock::now()) next_tick = Clock::now() + std::chrono::milliseconds(h.tick_ms);
    }
  }
}

bool StopSignalled() {
  if (g_signal_pipe[0] < 0) return false;
  pollfd fd{g_signal_pipe[0], POLLIN, 0};
  return poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN) != 0;
}

void InstallStopSignals() {
  if (g_signal_pipe[0] < 0 && pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_signal_pipe[0] = g_signal_pipe[1] = -1;
    return;
  }
  struct sigaction action {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
  signal(SIGPIPE, SIG_IGN);
}

}  // namespace vorn::x11
