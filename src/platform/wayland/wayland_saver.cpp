#include "platform/wayland/wayland_saver.h"

#include <gdk/gdkwayland.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/linux/daemonize.h"
#include "platform/linux/output_choice.h"
#include "platform/linux/pacing_thread.h"
#include "platform/linux/run_settings.h"
#include "platform/linux/stop_signals.h"
#include "platform/wayland/desktop_capture.h"
#include "platform/wayland/game_plane.h"
#include "platform/wayland/output_names.h"
#include "platform/wayland/output_windows.h"
#include "platform/wayland/surface_target.h"
#include "saver/background.h"
#include "saver/exit_rules.h"
#include "saver/saver_run.h"
#include "saver/scene_form_driver.h"
#include "saver/scene_settings.h"
#include "saver/zoom.h"
#include "scene/scene_host.h"

namespace vorn::wayland {
namespace {

using linux_host::ChooseGameOutput;
using linux_host::GameOutput;
using linux_host::MonitorSize;
using linux_host::NamesForMonitors;

// One output's size in device pixels.
MonitorSize DeviceSizeOf(GdkMonitor* monitor) {
  GdkRectangle geometry{};
  gdk_monitor_get_geometry(monitor, &geometry);
  const int scale = std::max(gdk_monitor_get_scale_factor(monitor), 1);
  return {geometry.width * scale, geometry.height * scale};
}

// The full-screen saver's run: the exit rules, the drawing thread and the scene it draws,
// the game placed on one of the output windows, stop signals and GTK's loop.
class FullScreenRun final : public saver::FullScreenHost, private OutputWindowsListener {
 public:
  FullScreenRun(saver::SettingsBackend& settings, audio::SoundOutput& sound,
                const std::optional<std::string>& output, bool layer_shell)
      : settings_(settings),
        display_(gdk_display_get_default()),
        windows_(display_, layer_shell, *this) {
    // Caught from the start, handled once the loop runs: a stop signal that comes while the
    // windows are still being made ends the saver as soon as it shows.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      signal_sources_.push_back(g_unix_signal_add(signal, &FullScreenRun::OnStopSignal, this));
    }
    // Held back until now (see main): one that came meanwhile is handled like any other.
    linux_host::LetStopSignalsIn();
    if (!layer_shell) {
      std::fprintf(stderr,
                   "vorn-wayland: the compositor offers no layer shell; full-screen windows "
                   "cover the outputs instead, panels may stay above them\n");
    }
    const int count = gdk_display_get_n_monitors(display_);
    std::vector<MonitorSize> sizes;
    for (int i = 0; i < count; ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display_, i);
      sizes.push_back(DeviceSizeOf(monitor));
      windows_.Add(monitor);
    }
    const std::vector<std::string> names =
        NamesForMonitors(sizes, ListNamedOutputs(gdk_wayland_display_get_wl_display(display_)));
    const std::optional<GameOutput> game = ChooseGameOutput(names, output);
    if (game && !game->notice.empty())
      std::fprintf(stderr, "vorn-wayland: %s\n", game->notice.c_str());

    saver::TRegIniFile store(settings);
    target_ = &run_.Make<SurfaceTarget>(saver::ZoomModeOf(saver::ReadZoomSetting(store)),
                                        planes_.usable() ? &planes_ : nullptr);
    if (game) {
      const OutputWindow& w = windows_.all()[game->index];
      const MonitorSize size = sizes[game->index];
      target_->Attach(w.area, size.width, size.height, gdk_monitor_get_scale_factor(w.monitor));
      game_monitor_ = w.monitor;
    }
    desktop_ = &run_.Make<linux_host::ResizableDesktop>(target_->layout().logical_width,
                                                        target_->layout().logical_height);
    saver::SceneSettings reader(settings);
    scene_ = &run_.Make<saver::FormSceneDriver>(scene::CreateSceneForm(*desktop_, &sound, reader));

    added_ = g_signal_connect(display_, "monitor-added", G_CALLBACK(OnMonitorAdded), this);
    removed_ = g_signal_connect(display_, "monitor-removed", G_CALLBACK(OnMonitorRemoved), this);
  }

  ~FullScreenRun() override {
    for (guint source : signal_sources_) g_source_remove(source);
    g_signal_handler_disconnect(display_, added_);
    g_signal_handler_disconnect(display_, removed_);
    run_.Stop();
    target_->Attach(nullptr, 1, 1, 1);
    // The windows go with windows_, after the run's members that draw into them.
  }

  int Run() {
    rules_.FormCreate();
    // The drawing thread starts before the windows show, as on every other system.
    rules_.FormShow();
    windows_.ShowAll();
    // Once the compositor has the windows, a command started with --daemonize may return.
    gdk_display_sync(display_);
    linux_host::SaverShows();

    loop_ = g_main_loop_new(nullptr, FALSE);
    std::vector<guint> sources;
    // The frames' source may run again while it runs (it never does): GLib then leaves its
    // descriptor in the poll set during a dispatch instead of taking it out and putting it back,
    // each of which would wake the loop once more for nothing, on every frame.
    GSource* frames = g_unix_fd_source_new(
        run_.Thread<linux_host::PipePacingThread>()->hand_off().wake_fd(), G_IO_IN);
    g_source_set_can_recurse(frames, TRUE);
    g_source_set_callback(frames, G_SOURCE_FUNC(&FullScreenRun::OnWake), this, nullptr);
    sources.push_back(g_source_attach(frames, nullptr));
    g_source_unref(frames);
    sources.push_back(
        g_timeout_add(saver::FullScreenRules::kTimerInterval, &FullScreenRun::OnTick, this));
    if (!closed_) g_main_loop_run(loop_);
    for (guint source : sources) g_source_remove(source);
    if (!rules_.Closing()) rules_.FormClose();
    g_main_loop_unref(loop_);
    loop_ = nullptr;
    return 0;
  }

  // FullScreenHost.
  void StartThread() override {
    linux_host::PlainSleeper& frame_sleeper = run_.Make<linux_host::PlainSleeper>();
    // The game's output as the user left it: this runs before any of the saver's windows
    // maps. Where the compositor does not hand out the picture the capture is empty and the
    // background stays as it is, as when a desktop cannot be read anywhere else.
    OutputCapture capture(
        gdk_wayland_display_get_wl_display(display_),
        game_monitor_ != nullptr ? gdk_wayland_monitor_get_wl_output(game_monitor_) : nullptr);
    saver::DiskPictureFiles pictures;
    const linux_host::FrameLayout& layout = target_->layout();
    run_.Start(saver::SaverMode::FullScreen, target_,
               {0, 0, layout.logical_width, layout.logical_height},
               {settings_, *scene_, scene_->form().Image4, scene_->form().Image1, capture, pictures,
                frame_sleeper});
  }
  void StopThread() override { run_.Stop(); }
  // The compositor's own idle handling is the session's business; nothing to tell it.
  void SetScreenSaverRunning(bool) override {}
  void ShowCursor(bool show) override {
    cursor_count_ += show ? 1 : -1;
    windows_.HideCursor(cursor_count_ < 0);
  }
  void CloseWindow() override {
    closed_ = true;
    if (loop_ != nullptr) g_main_loop_quit(loop_);
  }

 private:
  // OutputWindowsListener.
  void Paint(GtkWidget* area, cairo_t* cr) override {
    if (area == target_->widget()) {
      target_->Paint(cr);
    } else {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
    }
  }
  bool Input(const GdkEvent& event) override {
    switch (event.type) {
      case GDK_KEY_PRESS:
        rules_.KeyDown();
        return true;
      // A double click also brings a second press of its own kind (GDK_2BUTTON_PRESS), not a
      // new press. A touch is a press where it lands, and the pad of a tablet has buttons,
      // rings and strips.
      case GDK_BUTTON_PRESS:
      case GDK_TOUCH_BEGIN:
      case GDK_PAD_BUTTON_PRESS:
      case GDK_PAD_RING:
      case GDK_PAD_STRIP:
        rules_.FormMouseDown();
        return true;
      case GDK_BUTTON_RELEASE:
      case GDK_TOUCH_END:
        rules_.FormMouseUp();
        return true;
      case GDK_MOTION_NOTIFY:
      case GDK_TOUCH_UPDATE:
        rules_.FormMouseMove();
        return true;
      case GDK_SCROLL:
        // X11 brings a step of the wheel as a press and release of buttons 4 to 7; smooth
        // scrolling ends with a stop that carries no movement, like the pointer's arrival.
        if (!gdk_event_is_scroll_stop_event(&event)) {
          rules_.FormMouseDown();
          rules_.FormMouseUp();
        }
        return true;
      default:
        return false;
    }
  }
  void Closed() override {
    rules_.FormClose();
    CloseWindow();
  }
  void MonitorChanged(GdkMonitor* monitor) override {
    if (monitor == game_monitor_) PlaceGame(windows_.Of(monitor));
  }

  // Puts the game on `w` (null: nowhere) at its output's current size, telling the scene when
  // the screen it draws for has changed.
  void PlaceGame(OutputWindow* w) {
    if (w == nullptr) {
      game_monitor_ = nullptr;
      target_->Attach(nullptr, target_->layout().logical_width, target_->layout().logical_height,
                      1);
      return;
    }
    game_monitor_ = w->monitor;
    const MonitorSize size = DeviceSizeOf(w->monitor);
    if (target_->Attach(w->area, size.width, size.height,
                        gdk_monitor_get_scale_factor(w->monitor))) {
      const linux_host::FrameLayout& layout = target_->layout();
      desktop_->Set(layout.logical_width, layout.logical_height);
      scene_->form().Reshape(desktop_->PrimaryArea(), layout.logical_width, layout.logical_height);
    }
  }

  static gboolean OnWake(gint, GIOCondition, gpointer data) {
    static_cast<FullScreenRun*>(data)
        ->run_.Thread<linux_host::PipePacingThread>()
        ->hand_off()
        .Serve();
    return G_SOURCE_CONTINUE;
  }
  static gboolean OnTick(gpointer data) {
    static_cast<FullScreenRun*>(data)->rules_.Timer1Timer();
    return G_SOURCE_CONTINUE;
  }
  static gboolean OnStopSignal(gpointer data) {
    auto* self = static_cast<FullScreenRun*>(data);
    self->rules_.FormClose();
    self->CloseWindow();
    return G_SOURCE_CONTINUE;
  }
  static void OnMonitorAdded(GdkDisplay*, GdkMonitor* monitor, gpointer data) {
    auto* self = static_cast<FullScreenRun*>(data);
    OutputWindow& w = self->windows_.Add(monitor);
    self->windows_.Show(w);
    if (self->game_monitor_ == nullptr) self->PlaceGame(&w);
  }
  static void OnMonitorRemoved(GdkDisplay*, GdkMonitor* monitor, gpointer data) {
    auto* self = static_cast<FullScreenRun*>(data);
    const OutputWindow* w = self->windows_.Of(monitor);
    if (w == nullptr) return;
    const bool had_game = self->target_->widget() == w->area;
    if (had_game) self->target_->Attach(nullptr, 1, 1, 1);
    self->windows_.Remove(monitor);
    if (had_game) {
      self->PlaceGame(self->windows_.all().empty() ? nullptr : &self->windows_.all().front());
    }
  }

  saver::SettingsBackend& settings_;
  GdkDisplay* display_;
  // The windows outlive everything below, which draws into them.
  OutputWindows windows_;
  GdkMonitor* game_monitor_ = nullptr;
  std::vector<guint> signal_sources_;
  gulong added_ = 0;
  gulong removed_ = 0;
  GMainLoop* loop_ = nullptr;
  int cursor_count_ = 0;  // the cursor shows while this is 0 or more, as ShowCursor counts
  bool closed_ = false;
  saver::NoPasswordServices passwords_;
  saver::FullScreenRules rules_{*this, passwords_};
  // What the game's plane is made of; it outlives the target, which the run owns.
  PlaneGlobals planes_{gdk_wayland_display_get_wl_display(display_)};
  // The pacing thread and everything its frames use (the target, the desktop, the scene with
  // its form); the run stops the thread before any of it goes.
  saver::SaverRun run_{std::make_unique<linux_host::PipePacingThread>()};
  SurfaceTarget* target_ = nullptr;
  linux_host::ResizableDesktop* desktop_ = nullptr;
  saver::FormSceneDriver* scene_ = nullptr;  // owned by run_
};

}  // namespace

int RunFullScreen(saver::SettingsBackend& settings, audio::SoundOutput& sound,
                  const std::optional<std::string>& output, bool layer_shell) {
  FullScreenRun saver(settings, sound, output, layer_shell);
  return saver.Run();
}

}  // namespace vorn::wayland
