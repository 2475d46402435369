// vorn-wayland: the full-screen saver on a Wayland compositor. `vorn /s` starts it (with its
// own arguments) on a Wayland session, so the user types the same command on X11 and Wayland;
// GTK and the Wayland libraries load into this program alone. Exit code 0 when the saver has
// run, 1 when it could not (no compositor, a mode it does not show).
#include <gdk/gdkwayland.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <wayland-client.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/guarded_main.h"
#include "platform/linux/alsa_output.h"
#include "platform/linux/daemonize.h"
#include "platform/linux/options.h"
#include "platform/linux/run_settings.h"
#include "platform/linux/stop_signals.h"
#include "platform/wayland/wayland_saver.h"
#include "saver/command_line.h"

namespace {

using namespace vorn;

// While this is set, GLib's warnings are not passed on: gtk-layer-shell prints one of its own
// when it is asked whether the compositor offers the layer shell and it does not, which the
// saver then says in its own words.
bool quiet_warnings = false;

// Whether the connection to the compositor has failed for good (the compositor has gone or
// closed it), whatever GDK says about it.
bool CompositorLost() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr || !GDK_IS_WAYLAND_DISPLAY(display)) return false;
  wl_display* wayland = gdk_wayland_display_get_wl_display(display);
  if (wayland == nullptr) return false;
  if (wl_display_get_error(wayland) != 0) return true;
  // A failed write (GDK: "Error flushing display") leaves no error on the connection; the
  // socket, closed at the other end, tells.
  pollfd socket{wl_display_get_fd(wayland), POLLIN, 0};
  return poll(&socket, 1, 0) == 1 && (socket.revents & (POLLHUP | POLLERR)) != 0;
}

// Every message of GLib, GDK and GTK comes out as one line of ours instead of GLib's
// decorated form. GDK reports a lost compositor connection with a message of its own and
// ends the process; the line then says what happened in the saver's words. Debug and info
// messages are left out, as GLib leaves them out by default.
GLogWriterOutput WriteLogLine(GLogLevelFlags level, const GLogField* fields, gsize count,
                              gpointer) {
  if ((level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO)) != 0) return G_LOG_WRITER_HANDLED;
  if (quiet_warnings && (level & G_LOG_LEVEL_WARNING) != 0) return G_LOG_WRITER_HANDLED;
  const char* message = "";
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0) {
      message = static_cast<const char*>(fields[i].value);
    }
  }
  if (CompositorLost()) {
    std::fprintf(stderr, "vorn-wayland: the connection to the compositor was lost (%s)\n", message);
  } else {
    std::fprintf(stderr, "vorn-wayland: %s\n", message);
  }
  return G_LOG_WRITER_HANDLED;
}

// The token of the program that started the saver (a launcher, a shortcut), which lets the
// compositor raise and focus the saver's window as the user's own request: handed to GDK,
// which presents the first window with it, and taken out of the environment as the
// activation protocol asks.
void PassOnActivationToken() {
  const char* token = std::getenv("XDG_ACTIVATION_TOKEN");
  if (token == nullptr || *token == '\0') return;
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
    gdk_wayland_display_set_startup_notification_id(display, token);
  }
  unsetenv("XDG_ACTIVATION_TOKEN");
}

int Run(int argc, char** argv) {
  // Until the saver handles them (wayland::RunFullScreen lets them in), stop signals wait:
  // one that comes while GTK starts ends the saver as soon as it shows, not by the signal.
  // vorn holds them back already when it hands over.
  linux_host::HoldStopSignals();
  std::vector<std::string> args(argv + 1, argv + argc);
  const linux_host::LaunchOptions options = linux_host::ParseLaunchOptions(args);
  // vorn has answered --help, --version and a bad command line before it started this; a
  // direct start gets the same answers.
  if (const auto code = linux_host::AnswerWithoutRunning(options, stdout, stderr)) return *code;
  const saver::LaunchValues launch = saver::ParseCommandLine(options.saver_args, {});
  if (options.hack() || saver::RunFor(launch) != saver::ModeRun::FullScreen) {
    std::fprintf(stderr,
                 "vorn-wayland: only the full-screen saver (/s) runs on Wayland; "
                 "use vorn for the other modes\n");
    return 1;
  }

  // Before GTK starts a thread or reaches the compositor: the child alone goes on with them.
  if (options.daemonize) linux_host::Daemonize();
  g_log_set_writer_func(WriteLogLine, nullptr, nullptr);
  g_set_prgname("vorn");
  gdk_set_allowed_backends("wayland");
  if (!gtk_init_check(nullptr, nullptr)) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "vorn-wayland: cannot reach the Wayland compositor (WAYLAND_DISPLAY=%s)\n",
                 name != nullptr ? name : "");
    return 1;
  }
  PassOnActivationToken();
  quiet_warnings = true;
  const bool layer_shell = gtk_layer_is_supported();
  quiet_warnings = false;
  // The sound thread writes to a device that may go away; that must not end the process.
  signal(SIGPIPE, SIG_IGN);

  std::string path;
  const std::unique_ptr<saver::SettingsBackend> file = linux_host::OpenUserSettings(path);
  linux_host::OverriddenSettings settings(*file, options.overrides);
  linux_host::AlsaOutput sound;
  return wayland::RunFullScreen(settings, sound, options.output, layer_shell);
}

}  // namespace

int main(int argc, char** argv) {
  return vorn::base::GuardedMain("vorn-wayland", 1, [&] { return Run(argc, argv); });
}
