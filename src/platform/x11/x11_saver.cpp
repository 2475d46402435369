#include "platform/x11/x11_saver.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "platform/linux/alsa_output.h"
#include "platform/linux/frame_hand_off.h"
#include "platform/x11/frame_target.h"
#include "platform/x11/monitors.h"
#include "platform/linux/run_settings.h"
#include "platform/x11/screen_capture.h"
#include "platform/x11/window_target.h"
#include "saver/background.h"
#include "saver/exit_rules.h"
#include "saver/monitor_layout.h"
#include "saver/saver_run.h"
#include "saver/saver_thread.h"
#include "saver/scene_form_driver.h"
#include "saver/scene_settings.h"
#include "saver/settings.h"
#include "saver/zoom.h"
#include "scene/game_state.h"
#include "scene/playfield.h"
#include "scene/scene_host.h"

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

// The drawing thread of one run: the pacing object on a std::thread, the hand-off it
// synchronises through and its interruptible pause.
//
// Stopping is two steps. RequestStop sets the thread's stop flag, stops serving the hand-off
// (so the thread can no longer be blocked in it) and cuts its sleep short; it returns at
// once. Join then waits for a thread that by then has nothing left to wait for, so the
// process never ends while it still touches the scene. Stop, as the run asks for it, does
// both.
class DrawingThread final : public saver::PacingThread {
 public:
  DrawingThread() = default;
  ~DrawingThread() override { Stop(); }
  DrawingThread(const DrawingThread&) = delete;
  DrawingThread& operator=(const DrawingThread&) = delete;

  bool Start(std::shared_ptr<saver::TSaverBasics> saver) override {
    if (!saver || thread_.joinable()) return false;
    // The pause after each frame is timed by the hand-off, from the frame's end on the main
    // thread, so the drawing thread wakes once per frame.
    hand_off_.PauseAfterFrames(saver->Delay);
    saver_ = saver;
    thread_ = std::thread([saver = std::move(saver), this]() mutable {
      saver->Execute(hand_off_, sleeper_);
      saver.reset();
    });
    return true;
  }
  void Stop() override {
    RequestStop();
    Join();
  }
  bool Running() const { return saver_ != nullptr; }
  void RequestStop() {
    if (saver_) saver_->Terminate();
    saver_.reset();  // forgotten; the thread keeps its own reference until it ends
    hand_off_.StopServing();
    sleeper_.Interrupt();
  }
  void Join() {
    if (thread_.joinable()) thread_.join();
  }
  linux_host::PipeHandOff& hand_off() { return hand_off_; }

 private:
  linux_host::PipeHandOff hand_off_;
  linux_host::InterruptibleSleeper sleeper_{&hand_off_};
  std::shared_ptr<saver::TSaverBasics> saver_;
  std::thread thread_;
};

// A new drawing thread for a run to own; `drawing` names it for the loop's hand-off.
std::unique_ptr<DrawingThread> NewDrawingThread(DrawingThread*& drawing) {
  auto thread = std::make_unique<DrawingThread>();
  drawing = thread.get();
  return thread;
}

// What the main loop does besides serving frames.
struct LoopHandlers {
  std::function<void(XEvent&)> on_event;
  std::function<void()> after_frame;
  std::function<void()> on_stop_signal;
  std::function<void()> on_tick;
  int tick_ms = 0;  // 0: no timer
  std::function<bool()> done;
};

// The main thread's loop: X events, frames handed over by the drawing thread, stop signals
// and a fixed timer, all waited for in one poll.
void RunLoop(XConnection& x, linux_host::PipeHandOff& hand_off, const LoopHandlers& h) {
  using Clock = std::chrono::steady_clock;
  Display* display = x.display();
  auto next_tick = Clock::now() + std::chrono::milliseconds(h.tick_ms);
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
    XFlush(display);

    int timeout = -1;
    if (h.tick_ms > 0) {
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
      if (hand_off.Serve() && !x.WatchedWindowGone()) h.after_frame();
    }
    if (h.tick_ms > 0 && Clock::now() >= next_tick) {
      h.on_tick();
      // Fixed ticks, as a system timer gives them; a late loop does not bunch them up.
      next_tick += std::chrono::milliseconds(h.tick_ms);
      if (next_tick < Clock::now()) next_tick = Clock::now() + std::chrono::milliseconds(h.tick_ms);
    }
  }
}

// Starts the drawing thread of `run` in `mode` onto `target` over `area`. The run must own
// `target` and keep `form` alive; it gets the form's frame entry points and the preview
// frame's sleeper from here. The screen capture and the picture files serve the thread's
// constructor only and go when this returns; `capture_area` is the part of the root the
// "desktop" background is taken from (root coordinates), all of it when not given. False
// when nothing was started.
bool StartDrawing(saver::SaverRun& run, Display* display, saver::SettingsBackend& settings,
                  scene::TDlg_Vorn& form, scene::TargetCanvas& target, saver::SaverMode mode,
                  const gfx::Rect& area, std::optional<gfx::Rect> capture_area = std::nullopt) {
  saver::FormSceneDriver& scene = run.Make<saver::FormSceneDriver>(form);
  linux_host::PlainSleeper& frame_sleeper = run.Make<linux_host::PlainSleeper>();
  RootWindowCapture capture(display, capture_area);
  saver::DiskPictureFiles pictures;
  return run.Start(mode, &target, area,
                   {settings, scene, form.Image4, form.Image1, capture, pictures, frame_sleeper});
}

// The user's "Zoom" choice, read as every setting is.
saver::ZoomMode ReadZoomMode(saver::SettingsBackend& settings) {
  saver::TRegIniFile store(settings);
  return saver::ZoomModeOf(saver::ReadZoomSetting(store));
}

std::unique_ptr<scene::TDlg_Vorn> MakeForm(const scene::Desktop& desktop, audio::SoundOutput* sound,
                                           saver::SettingsBackend& settings) {
  saver::SceneSettings reader(settings);
  return scene::CreateSceneForm(desktop, sound, reader);
}

Cursor InvisibleCursor(Display* display, Window window) {
  const char bits[1] = {0};
  Pixmap blank = XCreateBitmapFromData(display, window, bits, 1, 1);
  XColor black{};
  Cursor cursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  return cursor;
}

// The primary monitor's rectangle in root coordinates.
gfx::Rect PrimaryOnRoot(XConnection& x) {
  return saver::PrimaryInWindow(ListMonitors(x.display()),
                                {0, 0, x.ScreenWidth(), x.ScreenHeight()});
}

// The full-screen window and what its exit rules do to the world.
//
// It covers the whole root window, so every monitor goes dark and input anywhere reaches
// it; the game plays on the primary monitor: the desktop the scene believes in is that
// monitor, at its place in the window.
class FullScreenWindow final : public saver::FullScreenHost {
 public:
  FullScreenWindow(XConnection& x, saver::SettingsBackend& settings, audio::SoundOutput& sound)
      : x_(x),
        width_(x.ScreenWidth()),
        height_(x.ScreenHeight()),
        primary_(PrimaryOnRoot(x)),
        zoom_mode_(ReadZoomMode(settings)),
        zoom_(saver::ZoomFor(zoom_mode_, primary_)),
        desktop_(zoom_.scaled ? gfx::Rect{0, 0, scene::kFieldWidth, scene::kFieldHeight}
                              : primary_),
        settings_(settings) {
    Display* d = x.display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // no window manager decorates or moves it
    attributes.background_pixel = BlackPixel(d, x.screen());
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            ExposureMask | StructureNotifyMask;
    window_ =
        XCreateWindow(d, x.root(), 0, 0, static_cast<unsigned>(width_),
                      static_cast<unsigned>(height_), 0, CopyFromParent, InputOutput,
                      CopyFromParent, CWOverrideRedirect | CWBackPixel | CWEventMask, &attributes);
    XStoreName(d, window_, "Vorn");
    XClassHint hint{const_cast<char*>("vorn"), const_cast<char*>("Vorn")};
    XSetClassHint(d, window_, &hint);
    // For window managers that look anyway: this is a full-screen window.
    Atom state = XInternAtom(d, "_NET_WM_STATE", False);
    Atom fullscreen = XInternAtom(d, "_NET_WM_STATE_FULLSCREEN", False);
    XChangeProperty(d, window_, state, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&fullscreen), 1);
    invisible_ = InvisibleCursor(d, window_);

    presenter_ = std::make_unique<WindowPresenter>(d, window_, DefaultVisual(d, x.screen()),
                                                   DefaultDepth(d, x.screen()));
    if (zoom_.scaled) {
      // The game draws for a screen of the playfield's size, scaled onto the primary monitor
      // (by the server where it can); the rest of the window stays black.
      scaler_ = RenderScaler::Create(d, window_, DefaultVisual(d, x.screen()),
                                     DefaultDepth(d, x.screen()));
      zoomed_target_ = &run_.Make<WindowTarget>(*presenter_, width_, height_, false, zoom_mode_,
                                                scaler_.get(), primary_);
      target_ = zoomed_target_;
      frame_area_ = {0, 0, zoomed_target_->layout().logical_width,
                     zoomed_target_->layout().logical_height};
    } else {
      frame_target_ = &run_.Make<FrameTarget>(*presenter_, width_, height_);
      target_ = frame_target_;
      frame_area_ = {0, 0, width_, height_};
    }
    form_ = MakeForm(desktop_, &sound, settings_);
  }

  ~FullScreenWindow() override {
    run_.Stop();
    // The server's scaling objects refer to the window: freed while it still exists (no frame
    // reaches the target any more).
    scaler_.reset();
    Display* d = x_.display();
    XUngrabPointer(d, CurrentTime);
    XUngrabKeyboard(d, CurrentTime);
    XDestroyWindow(d, window_);
    XFreeCursor(d, invisible_);
    XSync(d, False);
  }

  void Run() {
    saver::NoPasswordServices passwords;
    saver::FullScreenRules rules(*this, passwords);
    rules.FormCreate();
    // The drawing thread is made before the window maps, so a desktop background is the
    // desktop without this window.
    rules.FormShow();
    XMapRaised(x_.display(), window_);
    Grab();

    LoopHandlers h;
    h.on_event = [&](XEvent& event) {
      switch (event.type) {
        case KeyPress:
          rules.KeyDown();
          break;
        case ButtonPress:
          rules.FormMouseDown();
          break;
        case ButtonRelease:
          rules.FormMouseUp();
          break;
        case MotionNotify:
          rules.FormMouseMove();
          break;
        case Expose:
          if (event.xexpose.count == 0) {
            if (frame_target_ != nullptr) frame_target_->PresentAll();
            if (zoomed_target_ != nullptr) zoomed_target_->PresentAll();
          }
          break;
        case DestroyNotify:
          if (event.xdestroywindow.window == window_) {
            rules.FormClose();
            closed_ = true;
          }
          break;
        default:
          break;
      }
    };
    // A 1:1 frame went to the window as it was drawn; a zoomed one is scaled now.
    h.after_frame = [&] {
      if (zoomed_target_ != nullptr) zoomed_target_->Present();
    };
    h.on_stop_signal = [&] {
      rules.FormClose();
      closed_ = true;
    };
    h.on_tick = [&] { rules.Timer1Timer(); };
    h.tick_ms = saver::FullScreenRules::kTimerInterval;
    h.done = [&] { return closed_; };
    RunLoop(x_, drawing_->hand_off(), h);
    if (!closed_) rules.FormClose();
  }

  // FullScreenHost.
  void StartThread() override {
    // The window lies at the root's origin, so its coordinates are the root's: the desktop
    // background is taken from the primary monitor.
    StartDrawing(run_, x_.display(), settings_, *form_, *target_, saver::SaverMode::FullScreen,
                 frame_area_, primary_);
  }
  void StopThread() override { run_.Stop(); }
  // X has no system-wide flag a client sets while it saves the screen; the server's own
  // blanking is the session's business.
  void SetScreenSaverRunning(bool) override {}
  void ShowCursor(bool show) override {
    cursor_count_ += show ? 1 : -1;
    if (cursor_count_ < 0) {
      XDefineCursor(x_.display(), window_, invisible_);
    } else {
      XUndefineCursor(x_.display(), window_);
    }
  }
  void CloseWindow() override { closed_ = true; }

 private:
  // Keyboard and pointer go to this window whatever has the focus. The window must be
  // viewable first, and another client may hold a grab for a moment: retry for a while,
  // then run without (the window still gets the input that reaches it).
  void Grab() {
    Display* d = x_.display();
    bool keyboard = false;
    bool pointer = false;
    for (int attempt = 0; attempt < 40 && !(keyboard && pointer); ++attempt) {
      if (!keyboard) {
        keyboard = XGrabKeyboard(d, window_, True, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                   GrabSuccess;
      }
      if (!pointer) {
        pointer = XGrabPointer(
                      d, window_, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                      GrabModeAsync, GrabModeAsync, None, invisible_, CurrentTime) == GrabSuccess;
      }
      if (!(keyboard && pointer)) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    XSetInputFocus(d, window_, RevertToParent, CurrentTime);
  }

  XConnection& x_;
  std::int32_t width_;
  std::int32_t height_;
  gfx::Rect primary_;  // the primary monitor, in window (= root) coordinates
  saver::ZoomMode zoom_mode_;
  saver::ZoomLayout zoom_;
  // The screen the game believes in: the primary monitor at its place in the window, or,
  // zoomed, a screen of exactly the playfield.
  scene::FixedDesktop desktop_;
  saver::SettingsBackend& settings_;
  Window window_ = None;
  Cursor invisible_ = None;
  int cursor_count_ = 0;  // the cursor shows while this is 0 or more, as ShowCursor counts
  bool closed_ = false;
  std::unique_ptr<scene::TDlg_Vorn> form_;
  std::unique_ptr<WindowPresenter> presenter_;
  std::unique_ptr<RenderScaler> scaler_;  // used by a zoomed target; outlives it
  // The drawing thread and what only its frames use; the run stops the thread before any of
  // it goes, and goes itself before the form, the presenter and the scaler above.
  DrawingThread* drawing_ = nullptr;
  saver::SaverRun run_{NewDrawingThread(drawing_)};
  // The target, owned by run_: 1:1 frames sent as drawn, or a zoomed picture scaled after
  // each frame.
  scene::TargetCanvas* target_ = nullptr;
  FrameTarget* frame_target_ = nullptr;
  WindowTarget* zoomed_target_ = nullptr;
  gfx::Rect frame_area_;  // the screen the game draws for, on the target
};

}  // namespace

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

void RunFullScreen(XConnection& x, saver::SettingsBackend& settings, audio::SoundOutput& sound) {
  FullScreenWindow window(x, settings, sound);
  window.Run();
}

void RunPreview(XConnection& x, saver::SettingsBackend& settings, Window parent) {
  Display* d = x.display();
  XWindowAttributes host{};
  Window child = None;
  {
    ErrorTrap trap(d);
    if (!XGetWindowAttributes(d, parent, &host) || trap.Check() != Success) return;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d, x.screen());
    // Only structure and exposure: keys and clicks are not selected, so they go on to the
    // host's window, as they do past a disabled child window.
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    child = XCreateWindow(d, parent, 0, 0, static_cast<unsigned>(std::max(host.width, 1)),
                          static_cast<unsigned>(std::max(host.height, 1)), 0, CopyFromParent,
                          InputOutput, CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    if (trap.Check() != Success) return;
    XStoreName(d, child, "Lumivane");
    XClassHint hint{const_cast<char*>("vorn"), const_cast<char*>("SaverPreviewWindow")};
    XSetClassHint(d, child, &hint);
    XMapWindow(d, child);
    if (trap.Check() != Success) return;  // the host went away meanwhile
  }
  x.Watch(child);

  const std::int32_t width = std::max(host.width, 1);
  const std::int32_t height = std::max(host.height, 1);
  // Everything the frames use belongs to the run, which stops the drawing thread before any
  // of it goes. The game believes in the primary monitor's size; the desktop background is
  // taken from that monitor.
  DrawingThread* drawing = nullptr;
  saver::SaverRun run(NewDrawingThread(drawing));
  const gfx::Rect primary = PrimaryOnRoot(x);
  auto& desktop = run.Make<scene::FixedDesktop>(primary.Width(), primary.Height());
  // The preview draws its asteroid only: it decodes the main sheet and opens no sound device.
  scene::TDlg_Vorn& form = *run.Own(scene::CreatePreviewForm(desktop));
  auto& presenter = run.Make<WindowPresenter>(d, child, host.visual, host.depth);
  auto& target = run.Make<WindowTarget>(presenter, width, height, false);
  StartDrawing(run, d, settings, form, target, saver::SaverMode::Preview,
               gfx::Rect{0, 0, width, height}, primary);
  bool ended = false;
  {
    LoopHandlers h;
    h.on_event = [&](XEvent& event) {
      if (event.type == DestroyNotify && event.xdestroywindow.window == child) ended = true;
      if (event.type == Expose && event.xexpose.count == 0) target.PresentAll();
    };
    h.after_frame = [&] { target.Present(); };
    h.on_stop_signal = [&] { ended = true; };
    h.on_tick = [] {};
    h.done = [&] { return ended; };
    RunLoop(x, drawing->hand_off(), h);
    run.Stop();
  }
  if (!ended && !x.WatchedWindowGone()) {
    ErrorTrap trap(d);
    XDestroyWindow(d, child);
  }
}

void RunHack(XConnection& x, saver::SettingsBackend& settings, audio::SoundOutput& sound,
             Window window) {
  Display* d = x.display();
  XWindowAttributes attributes{};
  {
    ErrorTrap trap(d);
    if (!XGetWindowAttributes(d, window, &attributes) || trap.Check() != Success) return;
    // Our own selection on someone else's window: its size changes, its end, its exposures.
    XSelectInput(d, window, StructureNotifyMask | ExposureMask);
    if (trap.Check() != Success) return;
  }
  x.Watch(window);

  saver::TRegIniFile store(settings);
  const saver::ZoomMode zoom = saver::ZoomModeOf(saver::ReadZoomSetting(store));
  // Used by the target: made first, so it goes after the run.
  std::unique_ptr<RenderScaler> scaler =
      RenderScaler::Create(d, window, attributes.visual, attributes.depth);
  // Everything the frames use belongs to the run, which stops the drawing thread before any
  // of it goes.
  DrawingThread* drawing = nullptr;
  saver::SaverRun run(NewDrawingThread(drawing));
  auto& presenter = run.Make<WindowPresenter>(d, window, attributes.visual, attributes.depth);
  auto& target = run.Make<WindowTarget>(presenter, attributes.width, attributes.height, true, zoom,
                                        scaler.get());
  auto& desktop =
      run.Make<linux_host::ResizableDesktop>(target.layout().logical_width, target.layout().logical_height);
  scene::TDlg_Vorn* form = run.Own(MakeForm(desktop, &sound, settings));
  StartDrawing(run, d, settings, *form, target, saver::SaverMode::FullScreen,
               gfx::Rect{0, 0, target.layout().logical_width, target.layout().logical_height});
  bool ended = false;
  {
    LoopHandlers h;
    h.on_event = [&](XEvent& event) {
      switch (event.type) {
        case DestroyNotify:
          if (event.xdestroywindow.window == window) ended = true;
          break;
        case ConfigureNotify:
          if (event.xconfigure.window == window &&
              target.Resize(event.xconfigure.width, event.xconfigure.height)) {
            // The game now draws for a screen of the new size: the playfield moves to its
            // centre, the panel and the banner follow the desktop's size.
            const linux_host::FrameLayout& layout = target.layout();
            desktop.Set(layout.logical_width, layout.logical_height);
            form->Reshape(desktop.PrimaryArea(), layout.logical_width, layout.logical_height);
            target.PresentAll();
          }
          break;
        case Expose:
          if (event.xexpose.window == window && event.xexpose.count == 0) target.PresentAll();
          break;
        default:
          break;
      }
    };
    h.after_frame = [&] { target.Present(); };
    h.on_stop_signal = [&] { ended = true; };
    h.on_tick = [] {};
    h.done = [&] { return ended; };
    RunLoop(x, drawing->hand_off(), h);
    run.Stop();
  }
  if (!ended && !x.WatchedWindowGone()) {
    ErrorTrap trap(d);
    XSelectInput(d, window, NoEventMask);
  }
}

}  // namespace vorn::x11
