#pragma once

#include <glib.h>
#include <sys/types.h>

#include <string>
#include <vector>

namespace vorn::session {

// The full-screen saver the watcher starts: one process at a time, its end noticed through
// GLib's child watch (so it never lingers as a zombie). Main thread of GLib's default
// context.
class SaverChild {
 public:
  // `command`: the program and its arguments.
  explicit SaverChild(std::vector<std::string> command) : command_(std::move(command)) {}
  ~SaverChild();
  SaverChild(const SaverChild&) = delete;
  SaverChild& operator=(const SaverChild&) = delete;

  bool running() const { return pid_ > 0; }
  // Starts the saver unless one runs; false when it could not be started (said on stderr).
  bool Start();
  // Asks a running saver to end (SIGTERM); it ends as after a key.
  void Stop();

 private:
  static void OnExit(GPid pid, gint status, gpointer self);

  std::vector<std::string> command_;
  GPid pid_ = 0;
  guint watch_ = 0;
};

}  // namespace vorn::session
