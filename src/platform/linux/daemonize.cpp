#include "platform/linux/daemonize.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/linux/stop_signals.h"

namespace vorn::linux_host {
namespace {

int ready_fd = -1;  // the child's end of the pipe to the waiting parent

// The parent's wait: a byte on the pipe is the saver showing; the pipe closing without one
// is the child gone before it showed (its own end closes with it).
[[noreturn]] void WaitForChild(pid_t child, int pipe_fd) {
  const sigset_t stops = StopSignals();
  const int signals = signalfd(-1, &stops, SFD_CLOEXEC);
  for (;;) {
    pollfd fds[2] = {{pipe_fd, POLLIN, 0}, {signals, POLLIN, 0}};
    if (poll(fds, signals >= 0 ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (signals >= 0 && (fds[1].revents & POLLIN) != 0) {
      signalfd_siginfo info{};
      if (read(signals, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
        kill(child, static_cast<int>(info.ssi_signo));
      }
    }
    if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char byte = 0;
      ssize_t n = 0;
      do {
        n = read(pipe_fd, &byte, 1);
      } while (n < 0 && errno == EINTR);
      if (n == 1) _exit(0);
      break;
    }
  }
  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) _exit(1);
  }
  if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) _exit(128 + WTERMSIG(status));
  _exit(1);
}

}  // namespace

void Daemonize() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // Stop signals wait while the two part; each side then handles them as it does.
  sigset_t before;
  const sigset_t stops = StopSignals();
  pthread_sigmask(SIG_BLOCK, &stops, &before);
  std::fflush(nullptr);  // nothing buffered is written twice
  const pid_t child = fork();
  if (child < 0) {
    close(fds[0]);
    close(fds[1]);
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return;
  }
  if (child > 0) {
    close(fds[1]);
    WaitForChild(child, fds[0]);
  }
  close(fds[0]);
  ready_fd = fds[1];
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

void SaverShows() {
  if (ready_fd < 0) return;
  const char byte = 1;
  ssize_t n = 0;
  do {
    n = write(ready_fd, &byte, 1);
  } while (n < 0 && errno == EINTR);
  close(ready_fd);
  ready_fd = -1;
}

}  // namespace vorn::linux_host
