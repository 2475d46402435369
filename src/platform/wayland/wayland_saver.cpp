#include "platform/wayland/wayland_saver.h"

#include <gdk/gdkwayland.h>
#include <glib-unix.h>
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/linux/output_choice.h"
#include "platform/linux/pacing_thread.h"
#include "platform/linux/run_settings.h"
#include "platform/linux/stop_signals.h"
#include "platform/session/shield_watch.h"
#include "platform/wayland/desktop_capture.h"
#include "platform/wayland/game_plane.h"
#include "platform/wayland/output_names.h"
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

// The surface that covers one output.
struct Surface {
  GdkMonitor* monitor = nullptr;
  GtkWidget* window = nullptr;
  GtkWidget* area = nullptr;
};

class FullScreen final : public saver::FullScreenHost {
 public:
  FullScreen(saver::SettingsBackend& settings, audio::SoundOutput& sound,
             const std::optional<std::string>& output)
      : settings_(settings), display_(gdk_display_get_default()) {
    // Caught from the start, handled once the loop runs: a stop signal that comes while the
    // surfaces are still being made ends the saver as soon as it shows.
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
      signal_sources_.push_back(g_unix_signal_add(signal, &FullScreen::OnStopSignal, this));
    }
    // Held back until now (see main): one that came meanwhile is handled like any other.
    linux_host::LetStopSignalsIn();
    layer_shell_ = gtk_layer_is_supported();
    if (!layer_shell_) {
      std::fprintf(stderr,
                   "vorn-wayland: the compositor offers no layer shell; full-screen windows "
                   "cover the outputs instead, panels may stay above them\n");
    }
    const int count = gdk_display_get_n_monitors(display_);
    std::vector<MonitorSize> sizes;
    for (int i = 0; i < count; ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display_, i);
      sizes.push_back(DeviceSizeOf(monitor));
      AddSurface(monitor);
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
      const Surface& s = surfaces_[game->index];
      const MonitorSize size = sizes[game->index];
      target_->Attach(s.area, size.width, size.height, gdk_monitor_get_scale_factor(s.monitor));
      game_monitor_ = s.monitor;
    }
    desktop_ = &run_.Make<linux_host::ResizableDesktop>(target_->layout().logical_width,
                                                        target_->layout().logical_height);
    saver::SceneSettings reader(settings);
    scene_ = &run_.Make<saver::FormSceneDriver>(scene::CreateSceneForm(*desktop_, &sound, reader));

    added_ = g_signal_connect(display_, "monitor-added", G_CALLBACK(OnMonitorAdded), this);
    removed_ = g_signal_connect(display_, "monitor-removed", G_CALLBACK(OnMonitorRemoved), this);
  }

  ~FullScreen() override {
    for (guint source : signal_sources_) g_source_remove(source);
    g_signal_handler_disconnect(display_, added_);
    g_signal_handler_disconnect(display_, removed_);
    run_.Stop();
    target_->Attach(nullptr, 1, 1, 1);
    for (Surface& s : surfaces_) gtk_widget_destroy(s.window);
    surfaces_.clear();
    gdk_display_flush(display_);
  }

  int Run() {
    rules_.FormCreate();
    // The drawing thread starts before the surfaces show, as on every other system.
    rules_.FormShow();
    for (Surface& s : surfaces_) Show(s);

    loop_ = g_main_loop_new(nullptr, FALSE);
    std::vector<guint> sources;
    // The frames' source may run again while it runs (it never does): GLib then leaves its
    // descriptor in the poll set during a dispatch instead of taking it out and putting it back,
    // each of which would wake the loop once more for nothing, on every frame.
    GSource* frames = g_unix_fd_source_new(
        run_.Thread<linux_host::PipePacingThread>()->hand_off().wake_fd(), G_IO_IN);
    g_source_set_can_recurse(frames, TRUE);
    g_source_set_callback(frames, G_SOURCE_FUNC(&FullScreen::OnWake), this, nullptr);
    sources.push_back(g_source_attach(frames, nullptr));
    g_source_unref(frames);
    sources.push_back(
        g_timeout_add(saver::FullScreenRules::kTimerInterval, &FullScreen::OnTick, this));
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
    // The game's output as the user left it: this runs before any of the saver's surfaces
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
    for (Surface& s : surfaces_) ApplyCursor(s);
  }
  void CloseWindow() override {
    closed_ = true;
    if (loop_ != nullptr) g_main_loop_quit(loop_);
  }

 private:
  void AddSurface(GdkMonitor* monitor) {
    Surface s;
    s.monitor = monitor;
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    s.window = GTK_WIDGET(window);
    gtk_window_set_title(window, "Vorn");
    gtk_window_set_decorated(window, FALSE);
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(monitor, &geometry);
    gtk_window_set_default_size(window, geometry.width, geometry.height);
    if (layer_shell_) {
      gtk_layer_init_for_window(window);
      gtk_layer_set_namespace(window, "vorn");
      gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
      gtk_layer_set_monitor(window, monitor);
      for (int edge = 0; edge < GTK_LAYER_SHELL_EDGE_ENTRY_NUMBER; ++edge) {
        gtk_layer_set_anchor(window, static_cast<GtkLayerShellEdge>(edge), TRUE);
      }
      gtk_layer_set_exclusive_zone(window, -1);
      gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
    }
    s.area = gtk_drawing_area_new();
    gtk_container_add(GTK_CONTAINER(window), s.area);
    gtk_widget_set_app_paintable(s.window, TRUE);
    gtk_widget_add_events(s.window, GDK_KEY_PRESS_MASK | GDK_BUTTON_PRESS_MASK |
                                        GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK);
    g_signal_connect(s.area, "draw", G_CALLBACK(OnDraw), this);
    g_signal_connect(s.window, "key-press-event", G_CALLBACK(OnKey), this);
    g_signal_connect(s.window, "button-press-event", G_CALLBACK(OnButtonPress), this);
    g_signal_connect(s.window, "button-release-event", G_CALLBACK(OnButtonRelease), this);
    g_signal_connect(s.window, "motion-notify-event", G_CALLBACK(OnMotion), this);
    g_signal_connect(s.window, "delete-event", G_CALLBACK(OnDelete), this);
    g_signal_connect(monitor, "notify::geometry", G_CALLBACK(OnMonitorChanged), this);
    g_signal_connect(monitor, "notify::scale-factor", G_CALLBACK(OnMonitorChanged), this);
    surfaces_.push_back(s);
  }

  void Show(Surface& s) {
    if (!layer_shell_) {
      GdkScreen* screen = gdk_display_get_default_screen(display_);
      int index = 0;
      for (int i = 0; i < gdk_display_get_n_monitors(display_); ++i) {
        if (gdk_display_get_monitor(display_, i) == s.monitor) index = i;
      }
      gtk_window_fullscreen_on_monitor(GTK_WINDOW(s.window), screen, index);
    }
    gtk_widget_show_all(s.window);
    ApplyCursor(s);
  }

  void ApplyCursor(Surface& s) {
    GdkWindow* window = gtk_widget_get_window(s.window);
    if (window == nullptr) return;
    GdkCursor* cursor =
        cursor_count_ < 0 ? gdk_cursor_new_for_display(display_, GDK_BLANK_CURSOR) : nullptr;
    gdk_window_set_cursor(window, cursor);
    if (cursor != nullptr) g_object_unref(cursor);
  }

  // Puts the game on `s` (null: nowhere) at its output's current size, telling the scene when
  // the screen it draws for has changed.
  void PlaceGame(Surface* s) {
    if (s == nullptr) {
      game_monitor_ = nullptr;
      target_->Attach(nullptr, target_->layout().logical_width, target_->layout().logical_height,
                      1);
      return;
    }
    game_monitor_ = s->monitor;
    const MonitorSize size = DeviceSizeOf(s->monitor);
    if (target_->Attach(s->area, size.width, size.height,
                        gdk_monitor_get_scale_factor(s->monitor))) {
      const linux_host::FrameLayout& layout = target_->layout();
      desktop_->Set(layout.logical_width, layout.logical_height);
      scene_->form().Reshape(desktop_->PrimaryArea(), layout.logical_width, layout.logical_height);
    }
  }

  Surface* SurfaceOf(GdkMonitor* monitor) {
    for (Surface& s : surfaces_) {
      if (s.monitor == monitor) return &s;
    }
    return nullptr;
  }

  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
    auto* self = static_cast<FullScreen*>(data);
    if (widget == self->target_->widget()) {
      self->target_->Paint(cr);
    } else {
      cairo_set_source_rgb(cr, 0, 0, 0);
      cairo_paint(cr);
    }
    return TRUE;
  }
  static gboolean OnKey(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<FullScreen*>(data)->rules_.KeyDown();
    return TRUE;
  }
  static gboolean OnButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
    // A double click also brings a second press of its own kind, not a new press.
    if (event->type == GDK_BUTTON_PRESS) static_cast<FullScreen*>(data)->rules_.FormMouseDown();
    return TRUE;
  }
  static gboolean OnButtonRelease(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<FullScreen*>(data)->rules_.FormMouseUp();
    return TRUE;
  }
  static gboolean OnMotion(GtkWidget*, GdkEvent*, gpointer data) {
    static_cast<FullScreen*>(data)->rules_.FormMouseMove();
    return TRUE;
  }
  static gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
    auto* self = static_cast<FullScreen*>(data);
    // A layer surface is closed by the compositor when its output goes, which the monitor's
    // removal handles; a full-screen window closed by the compositor ends the saver.
    if (!self->layer_shell_) {
      self->rules_.FormClose();
      self->CloseWindow();
    }
    return TRUE;
  }
  static gboolean OnWake(gint, GIOCondition, gpointer data) {
    static_cast<FullScreen*>(data)->run_.Thread<linux_host::PipePacingThread>()->hand_off().Serve();
    return G_SOURCE_CONTINUE;
  }
  static gboolean OnTick(gpointer data) {
    static_cast<FullScreen*>(data)->rules_.Timer1Timer();
    return G_SOURCE_CONTINUE;
  }
  static gboolean OnStopSignal(gpointer data) {
    auto* self = static_cast<FullScreen*>(data);
    self->rules_.FormClose();
    self->CloseWindow();
    return G_SOURCE_CONTINUE;
  }
  static void OnMonitorAdded(GdkDisplay*, GdkMonitor* monitor, gpointer data) {
    auto* self = static_cast<FullScreen*>(data);
    self->AddSurface(monitor);
    self->Show(self->surfaces_.back());
    if (self->game_monitor_ == nullptr) self->PlaceGame(&self->surfaces_.back());
  }
  static void OnMonitorRemoved(GdkDisplay*, GdkMonitor* monitor, gpointer data) {
    auto* self = static_cast<FullScreen*>(data);
    const auto it = std::find_if(self->surfaces_.begin(), self->surfaces_.end(),
                                 [&](const Surface& s) { return s.monitor == monitor; });
    if (it == self->surfaces_.end()) return;
    g_signal_handlers_disconnect_by_data(monitor, self);
    const bool had_game = self->target_->widget() == it->area;
    if (had_game) self->target_->Attach(nullptr, 1, 1, 1);
    gtk_widget_destroy(it->window);
    self->surfaces_.erase(it);
    if (had_game) self->PlaceGame(self->surfaces_.empty() ? nullptr : &self->surfaces_.front());
  }
  static void OnMonitorChanged(GdkMonitor* monitor, GParamSpec*, gpointer data) {
    auto* self = static_cast<FullScreen*>(data);
    if (monitor == self->game_monitor_) self->PlaceGame(self->SurfaceOf(monitor));
  }

  saver::SettingsBackend& settings_;
  GdkDisplay* display_;
  bool layer_shell_ = false;
  std::vector<Surface> surfaces_;
  GdkMonitor* game_monitor_ = nullptr;
  std::vector<guint> signal_sources_;
  gulong added_ = 0;
  gulong removed_ = 0;
  GMainLoop* loop_ = nullptr;
  int cursor_count_ = 0;  // the cursor shows while this is 0 or more, as ShowCursor counts
  bool closed_ = false;
  // The desktop's own blanking or lock coming up ends the saver at once, as a key would:
  // nothing draws under the lock.
  session::ShieldWatch shield_{[this] {
    rules_.FormClose();
    CloseWindow();
  }};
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
                  const std::optional<std::string>& output) {
  FullScreen saver(settings, sound, output);
  return saver.Run();
}

}  // namespace vorn::wayland
