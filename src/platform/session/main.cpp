// vorn-idle: starts the full-screen saver whenever the session has been idle for a while.
// `vorn --on-idle` starts it (with exec) once it has read the delay and made sure that no
// xscreensaver is in charge; it stays for the whole session, started at login from the XDG
// autostart entry that `vorn --idle-autostart on` writes.
//
//   vorn-idle DELAY_MS PROGRAM [ARGUMENT...]
//
// PROGRAM with its arguments is the saver (vorn /s ...). It is started when the desktop says
// the session has been idle for DELAY_MS: on GNOME by Mutter's idle monitor, elsewhere on
// Wayland by the compositor's idle notifier. Never a second saver while one runs, none while
// an application holds the session awake, and a running one is ended when the desktop's own
// shield (blanking, lock) comes up. Ends with exit code 0 when the session ends (the bus or
// the compositor goes) or on SIGTERM, SIGINT or SIGHUP, ending a running saver too; 1 when
// no desktop service can tell it about idle; 2 for a bad command line.
#include <glib-unix.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "base/guarded_main.h"
#include "platform/session/gnome_idle.h"
#include "platform/session/saver_child.h"
#include "platform/session/shield_watch.h"
#include "platform/session/wayland_idle.h"

namespace {

using namespace vorn;

constexpr char kUsage[] =
    "usage: vorn-idle DELAY_MS PROGRAM [ARGUMENT...] (run by vorn --on-idle)\n";

// DELAY_MS: a whole number from 1000 (one second) to a day.
bool ReadDelay(const char* text, std::uint32_t& ms) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || text[0] == '-' || value < 1000 ||
      value > 24ull * 60 * 60 * 1000) {
    return false;
  }
  ms = static_cast<std::uint32_t>(value);
  return true;
}

struct Watcher {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  std::unique_ptr<session::SaverChild> saver;
  std::unique_ptr<session::IdleSource> source;
  bool shield_up = false;

  ~Watcher() { g_main_loop_unref(loop); }

  void OnIdle() {
    if (saver->running()) return;
    if (source->Inhibited()) {
      std::fputs("vorn-idle: the session is idle, but an application keeps it awake: no saver\n",
                 stderr);
      return;
    }
    std::fputs("vorn-idle: the session is idle: starting the saver\n", stderr);
    saver->Start();
  }
  void OnGone() {
    std::fputs("vorn-idle: the session has ended\n", stderr);
    g_main_loop_quit(loop);
  }
  void OnShield() {
    if (!saver->running()) return;
    std::fputs("vorn-idle: the desktop's screen shield is up: ending the saver\n", stderr);
    saver->Stop();
  }
};

gboolean OnStopSignal(gpointer data) {
  g_main_loop_quit(static_cast<Watcher*>(data)->loop);
  return G_SOURCE_CONTINUE;
}

int Run(int argc, char** argv) {
  std::uint32_t delay_ms = 0;
  if (argc < 3 || !ReadDelay(argv[1], delay_ms)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // A saver that writes to a terminal or pipe that went away must not take this one along.
  signal(SIGPIPE, SIG_IGN);

  Watcher watcher;
  watcher.saver =
      std::make_unique<session::SaverChild>(std::vector<std::string>(argv + 2, argv + argc));
  const session::IdleCalls calls{[&] { watcher.OnIdle(); }, [&] { watcher.OnGone(); }};
  // GNOME first: Mutter's monitor works on its X11 session too, and knows the inhibitors.
  watcher.source = session::GnomeIdle::Start(delay_ms, calls);
  if (!watcher.source) watcher.source = session::WaylandIdle::Start(delay_ms, calls);
  if (!watcher.source) {
    std::fputs(
        "vorn-idle: nothing on this session tells when it is idle (neither GNOME's idle "
        "monitor on the session bus nor a Wayland compositor with the idle-notify protocol); "
        "start `vorn /s` from the desktop's own idle daemon instead\n",
        stderr);
    return 1;
  }
  std::fprintf(stderr, "vorn-idle: watching %s: the saver starts after %u s without input\n",
               watcher.source->name(), delay_ms / 1000);
  const session::ShieldWatch shield([&] { watcher.OnShield(); });

  std::vector<guint> signals;
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    signals.push_back(g_unix_signal_add(signal, &OnStopSignal, &watcher));
  }
  g_main_loop_run(watcher.loop);
  for (guint id : signals) g_source_remove(id);
  watcher.saver->Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  return vorn::base::GuardedMain("vorn-idle", 1, [&] { return Run(argc, argv); });
}
