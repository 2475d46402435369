/*
 * Spawns the saver's command and follows the process through a GLib child watch. Start() sets pid_
 * and watch_ together and OnExit() clears them together from the main loop, so running() stays
 * true after Stop() until the exit has been noticed.
 */
#include "platform/session/saver_child.h"

#include <signal.h>

#include <cstdio>

namespace vorn::session {

SaverChild::~SaverChild() {
  // The watch goes first, so that OnExit() cannot be called with a destroyed object.
  if (watch_ != 0) g_source_remove(watch_);
  Stop();
}

bool SaverChild::Start() {
  if (running()) return true;
  std::vector<char*> argv;
  for (std::string& word : command_) argv.push_back(word.data());
  argv.push_back(nullptr);
  GError* error = nullptr;
  GPid pid = 0;
  if (!g_spawn_async(nullptr, argv.data(), nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
                     &pid, &error)) {
    std::fprintf(stderr, "vorn-idle: cannot start %s: %s\n", command_[0].c_str(),
                 error != nullptr ? error->message : "unknown failure");
    if (error != nullptr) g_error_free(error);
    return false;
  }
  pid_ = pid;
  watch_ = g_child_watch_add(pid, &SaverChild::OnExit, this);
  return true;
}

void SaverChild::Stop() {
  if (running()) kill(pid_, SIGTERM);
}

void SaverChild::OnExit(GPid pid, gint, gpointer data) {
  auto* self = static_cast<SaverChild*>(data);
  g_spawn_close_pid(pid);
  if (pid == self->pid_) {
    self->pid_ = 0;
    self->watch_ = 0;
  }
}

}  // namespace vorn::session
