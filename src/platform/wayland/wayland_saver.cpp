#include "platform/wayland/wayland_saver.h"

#include <gdk/gdkwayland.h>
#include <glib-unix.h>
#include <gtk/gtk.h>
#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>
#include <vector>

#include "platform/linux/daemonize.h"
#include "platform/linux/output_choice.h"
#include "platform/linux/pacing_thread.h"
#include "platform/linux/run_settings.h"
#include "platform/linux/stop_signals.h"
#include "platform/session/shield_watch.h"
#include "platform/wayland/desktop_capture.h"
#include "platform/wayland/game_plane.h"
#include "platform/wayland/loop_loan.h"
#include "platform/wayland/output_details.h"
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

// One output as the game draws for it: its size in device pixels and how many of them a
// surface pixel spans.
struct DeviceOutput {
  std::int32_t width = 0;
  std::int32_t height = 0;
  PlaneScale scale;
};

// GTK 3 knows only whole scale factors, and reports a fractional one (1.5) as the next whole
// one with a size to match; the compositor's own mode then says what the device pixels are.
DeviceOutput DeviceOutputOf(GdkMonitor* monitor, const OutputDetails& details) {
  GdkRectangle geometry{};
  gdk_monitor_get_geometry(monitor, &geometry);
  const int factor = std::max(gdk_monitor_get_scale_factor(monitor), 1);
  const DeviceOutput whole{geometry.width * factor, geometry.height * factor, factor};
  const std::int32_t width = details.width();
  const std::int32_t height = details.height();
  if (!details.known || geometry.width <= 0 || geometry.height <= 0 || width <= 0 || height <= 0 ||
      (width == whole.width && height == whole.height)) {
    return whole;
  }
  // Device pixels to surface pixels in lowest terms, the same across and down; wl_output's
  // fractional scales are in 120ths at the finest.
  const std::int32_t across = std::gcd(width, geometry.width);
  const std::int32_t down = std::gcd(height, geometry.height);
  const PlaneScale scale{width / across, geometry.width / across};
  if (!(PlaneScale{height / down, geometry.height / down} == scale) || scale.surface > 120)
    return whole;
  return {width, height, scale};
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
    for (int i = 0; i < count; ++i) windows_.Add(gdk_display_get_monitor(display_, i));
    details_ = DescribeOutputs(gdk_wayland_display_get_wl_display(display_), MonitorOutputs());
    std::vector<std::string> names;
    for (const OutputDetails& d : details_) names.push_back(d.name);
    const std::optional<GameOutput> game = ChooseGameOutput(names, output);
    if (game && !game->notice.empty())
      std::fprintf(stderr, "vorn-wayland: %s\n", game->notice.c_str());

    saver::TRegIniFile store(settings);
    target_ = &run_.Make<SurfaceTarget>(saver::ZoomModeOf(saver::ReadZoomSetting(store)),
                                        planes_.usable() ? &planes_ : nullptr, &frame_lock_);
    target_->OnSeen([this] { Seen(); });
    // While the plane shows the game, a frame is drawn on the drawing thread itself, which
    // also runs the main loop meanwhile: the main thread sleeps throughout, where it woke once
    // a frame for the compositor's answer.
    HandOff().RunFramesHereWhen(
        frame_lock_, [this] { return target_->CanDrawHere(SurfaceTarget::Clock::now()); },
        &loan_);
    if (game) {
      const OutputWindow& w = windows_.all()[game->index];
      const DeviceOutput device = DeviceOutputOf(w.monitor, details_[game->index]);
      target_->Attach(w.area, device.width, device.height, device.scale);
      game_monitor_ = w.monitor;
      game_transform_ = details_[game->index].transform;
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
    if (resume_ != 0) g_source_remove(resume_);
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
    StartTicks();
    if (!closed_) loan_.Run();
    for (guint source : sources) g_source_remove(source);
    if (tick_ != 0) g_source_remove(tick_);
    tick_ = 0;
    if (!rules_.Closing()) rules_.FormClose();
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
        game_monitor_ != nullptr ? gdk_wayland_monitor_get_wl_output(game_monitor_) : nullptr,
        game_transform_);
    saver::DiskPictureFiles pictures;
    const linux_host::FrameLayout& layout = target_->layout();
    run_.Start(saver::SaverMode::FullScreen, target_,
               {0, 0, layout.logical_width, layout.logical_height},
               {settings_, *scene_, scene_->form().Image4, scene_->form().Image1, capture, pictures,
                frame_sleeper});
  }
  void StopThread() override {
    // From the loop while the drawing thread runs it (the user's key, say): that thread cannot
    // wait for itself to end; it ends after the loop's work, and the run joins it later.
    if (std::this_thread::get_id() != main_thread_) {
      run_.Thread<linux_host::PipePacingThread>()->RequestStop();
      return;
    }
    run_.Stop();
  }
  // The compositor's own idle handling is the session's business; nothing to tell it.
  void SetScreenSaverRunning(bool) override {}
  void ShowCursor(bool show) override {
    cursor_count_ += show ? 1 : -1;
    windows_.HideCursor(cursor_count_ < 0);
  }
  void CloseWindow() override {
    closed_ = true;
    loan_.Quit();
  }

 private:
  // OutputWindowsListener.
  void Paint(GtkWidget* area, cairo_t* cr) override {
    const std::lock_guard held(frame_lock_);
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
    Resume();
  }

  // Puts the game on `w` (null: nowhere) at its output's current size, telling the scene when
  // the screen it draws for has changed. Takes the frame lock.
  void PlaceGame(OutputWindow* w) {
    if (w == nullptr) {
      game_monitor_ = nullptr;
      const std::lock_guard held(frame_lock_);
      target_->Attach(nullptr, target_->layout().logical_width, target_->layout().logical_height,
                      1);
      return;
    }
    game_monitor_ = w->monitor;
    GdkRectangle geometry{};
    gdk_monitor_get_geometry(w->monitor, &geometry);
    const OutputDetails details =
        DescribeOutputs(gdk_wayland_display_get_wl_display(display_),
                        {{gdk_wayland_monitor_get_wl_output(w->monitor), geometry.x, geometry.y}})
            .at(0);
    game_transform_ = details.transform;
    const DeviceOutput device = DeviceOutputOf(w->monitor, details);
    const std::lock_guard held(frame_lock_);
    if (target_->Attach(w->area, device.width, device.height, device.scale)) {
      const linux_host::FrameLayout& layout = target_->layout();
      desktop_->Set(layout.logical_width, layout.logical_height);
      scene_->form().Reshape(desktop_->PrimaryArea(), layout.logical_width, layout.logical_height);
    }
  }

  // GDK's monitors, in its order, as DescribeOutputs asks for them.
  std::vector<MonitorOutput> MonitorOutputs() const {
    std::vector<MonitorOutput> outputs;
    for (int i = 0; i < gdk_display_get_n_monitors(display_); ++i) {
      GdkMonitor* monitor = gdk_display_get_monitor(display_, i);
      GdkRectangle geometry{};
      gdk_monitor_get_geometry(monitor, &geometry);
      outputs.push_back({gdk_wayland_monitor_get_wl_output(monitor), geometry.x, geometry.y});
    }
    return outputs;
  }

  linux_host::PipeHandOff& HandOff() {
    return run_.Thread<linux_host::PipePacingThread>()->hand_off();
  }
  // Whether nobody has seen the game for a while; takes the frame lock.
  bool Unseen() {
    const std::lock_guard held(frame_lock_);
    return target_->Unseen(SurfaceTarget::Clock::now());
  }
  // A frame handed to the main loop; it runs here without the frame lock (the drawing thread
  // waits for it meanwhile, and nothing else draws).
  static gboolean OnWake(gint, GIOCondition, gpointer data) {
    auto* self = static_cast<FullScreenRun*>(data);
    // Nobody sees the game: its frame waits, parked with the drawing thread, until the
    // compositor asks for a frame again. The game takes up where it was.
    if (self->Unseen()) {
      self->HandOff().Drain();
      self->parked_ = true;
      // Nothing to time meanwhile: the process sleeps until the compositor (or the user, or a
      // change of outputs) wakes it.
      if (self->tick_ != 0) g_source_remove(self->tick_);
      self->tick_ = 0;
    } else {
      self->HandOff().Serve();
    }
    return G_SOURCE_CONTINUE;
  }
  // The compositor asks for a frame again: the parked one runs, out of the plane's own event.
  void Seen() {
    if (parked_ && resume_ == 0) resume_ = g_idle_add(&FullScreenRun::OnResume, this);
  }
  static gboolean OnResume(gpointer data) {
    auto* self = static_cast<FullScreenRun*>(data);
    self->resume_ = 0;
    self->Resume();
    return G_SOURCE_REMOVE;
  }
  // Also called when the outputs change: the plane that waited may have gone with them.
  void Resume() {
    if (!parked_ || Unseen()) return;
    parked_ = false;
    StartTicks();
    HandOff().Serve();
  }
  // The rules' timer, which refills the pointer's grace; stopped while parked (the refill it
  // missed is made at once).
  void StartTicks() {
    if (tick_ != 0) return;
    rules_.Timer1Timer();
    tick_ = g_timeout_add(saver::FullScreenRules::kTimerInterval, &FullScreenRun::OnTick, this);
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
    self->Resume();
  }
  static void OnMonitorRemoved(GdkDisplay*, GdkMonitor* monitor, gpointer data) {
    auto* self = static_cast<FullScreenRun*>(data);
    const OutputWindow* w = self->windows_.Of(monitor);
    if (w == nullptr) return;
    bool had_game = false;
    {
      const std::lock_guard held(self->frame_lock_);
      had_game = self->target_->widget() == w->area;
      if (had_game) self->target_->Attach(nullptr, 1, 1, 1);
    }
    self->windows_.Remove(monitor);
    if (had_game) {
      self->PlaceGame(self->windows_.all().empty() ? nullptr : &self->windows_.all().front());
    }
    self->Resume();
  }

  saver::SettingsBackend& settings_;
  GdkDisplay* display_;
  // Held by a frame drawn on the drawing thread, and by the main thread wherever it touches
  // what such a frame does (the target, its plane, the scene's screen); outlives them all.
  std::mutex frame_lock_;
  // The main loop, lent to the drawing thread while that draws the frames; outlives the run.
  LoopLoan loan_;
  const std::thread::id main_thread_ = std::this_thread::get_id();
  // The windows outlive everything below, which draws into them.
  OutputWindows windows_;
  GdkMonitor* game_monitor_ = nullptr;
  std::int32_t game_transform_ = WL_OUTPUT_TRANSFORM_NORMAL;  // its output's
  std::vector<OutputDetails> details_;  // what the compositor said of each monitor at the start
  std::vector<guint> signal_sources_;
  gulong added_ = 0;
  gulong removed_ = 0;
  int cursor_count_ = 0;  // the cursor shows while this is 0 or more, as ShowCursor counts
  bool closed_ = false;
  bool parked_ = false;  // a frame waits until the game is seen again
  guint resume_ = 0;
  guint tick_ = 0;
  // The desktop's own blanking or lock coming up ends the saver at once, as a key would:
  // nothing draws under the lock.
  session::ShieldWatch shield_{[this] {
    std::fputs("vorn-wayland: the desktop's screen shield is up: the saver ends\n", stderr);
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
                  const std::optional<std::string>& output, bool layer_shell) {
  FullScreenRun saver(settings, sound, output, layer_shell);
  return saver.Run();
}

}  // namespace vorn::wayland
