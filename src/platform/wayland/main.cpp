// vorn-wayland: the full-screen saver on a Wayland compositor. `vorn /s` starts it (with its
// own arguments) on a Wayland session, so the user types the same command on X11 and Wayland;
// GTK and the Wayland libraries load into this program alone. Exit code 0 when the saver has
// run, 1 when it could not (no compositor, a mode it does not show).
#include <gtk/gtk.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "platform/linux/alsa_output.h"
#include "platform/linux/daemonize.h"
#include "platform/linux/options.h"
#include "platform/linux/run_settings.h"
#include "platform/linux/stop_signals.h"
#include "platform/wayland/wayland_saver.h"
#include "saver/command_line.h"

namespace {

using namespace vorn;

// GDK reports a lost compositor connection with a message of its own and ends the process;
// every message of GLib, GDK and GTK comes out as one line of ours instead of GLib's
// decorated form, and the lost connection says what happened. Debug and info messages are
// left out, as GLib leaves them out by default.
GLogWriterOutput WriteLogLine(GLogLevelFlags level, const GLogField* fields, gsize count,
                              gpointer) {
  if ((level & (G_LOG_LEVEL_DEBUG | G_LOG_LEVEL_INFO)) != 0) return G_LOG_WRITER_HANDLED;
  const char* message = "";
  for (gsize i = 0; i < count; ++i) {
    if (std::strcmp(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0) {
      message = static_cast<const char*>(fields[i].value);
    }
  }
  const bool lost = std::strstr(message, "display") != nullptr &&
                    (std::strstr(message, "Error reading events") != nullptr ||
                     std::strstr(message, "dispatching") != nullptr ||
                     std::strstr(message, "Lost connection") != nullptr);
  if (lost) {
    std::fprintf(stderr, "vorn-wayland: the connection to the compositor was lost (%s)\n", message);
  } else {
    std::fprintf(stderr, "vorn-wayland: %s\n", message);
  }
  return G_LOG_WRITER_HANDLED;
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
  // The sound thread writes to a device that may go away; that must not end the process.
  signal(SIGPIPE, SIG_IGN);

  std::string path;
  const std::unique_ptr<saver::SettingsBackend> file = linux_host::OpenUserSettings(path);
  linux_host::OverriddenSettings settings(*file, options.overrides);
  linux_host::AlsaOutput sound;
  return wayland::RunFullScreen(settings, sound, options.output);
}

}  // namespace

int main(int argc, char** argv) {
  try {
    return Run(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorn-wayland: %s\n", e.what());
  } catch (...) {
    std::fprintf(stderr, "vorn-wayland: unexpected failure\n");
  }
  return 1;
}
