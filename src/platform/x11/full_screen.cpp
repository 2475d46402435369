#include "platform/x11/full_screen.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <chrono>
#include <memory>
#include <thread>

#include "platform/linux/daemonize.h"
#include "platform/linux/pacing_thread.h"
#include "platform/x11/buffered_window_target.h"
#include "platform/x11/direct_window_target.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/monitors.h"
#include "platform/x11/scene_form.h"
#include "platform/x11/seen_watch.h"
#include "saver/exit_rules.h"
#include "saver/saver_run.h"
#include "saver/scene_form_driver.h"
#include "saver/zoom.h"
#include "scene/playfield.h"
#include "scene/scene_host.h"

namespace vorn::x11 {
namespace {

Cursor InvisibleCursor(Display* display, Window window) {
  const char bits[1] = {0};
  Pixmap blank = XCreateBitmapFromData(display, window, bits, 1, 1);
  XColor black{};
  Cursor cursor = XCreatePixmapCursor(display, blank, blank, &black, &black, 0, 0);
  XFreePixmap(display, blank);
  return cursor;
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
        settings_(settings),
        seen_(DpmsReader(x.display())) {
    Display* d = x.display();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;  // no window manager decorates or moves it
    attributes.background_pixel = BlackPixel(d, x.screen());
    attributes.event_mask = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            ExposureMask | StructureNotifyMask | VisibilityChangeMask;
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
      buffered_target_ = &run_.Make<BufferedWindowTarget>(*presenter_, width_, height_, false,
                                                          zoom_mode_, scaler_.get(), primary_);
      target_ = buffered_target_;
      frame_area_ = {0, 0, buffered_target_->layout().logical_width,
                     buffered_target_->layout().logical_height};
    } else {
      direct_target_ = &run_.Make<DirectWindowTarget>(*presenter_, width_, height_);
      target_ = direct_target_;
      frame_area_ = {0, 0, width_, height_};
    }
    scene_ = &run_.Make<saver::FormSceneDriver>(MakeForm(desktop_, &sound, settings_));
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
    // Mapped and holding the input: a command started with --daemonize may return.
    XSync(x_.display(), False);
    linux_host::SaverShows();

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
            if (direct_target_ != nullptr) direct_target_->PresentAll();
            if (buffered_target_ != nullptr) buffered_target_->PresentAll();
          }
          break;
        case VisibilityNotify:
          if (event.xvisibility.window == window_)
            seen_.OnVisibility(event.xvisibility.state == VisibilityFullyObscured);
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
      if (buffered_target_ != nullptr) buffered_target_->Present();
    };
    h.on_stop_signal = [&] {
      rules.FormClose();
      closed_ = true;
    };
    h.on_tick = [&] { rules.Timer1Timer(); };
    h.tick_ms = saver::FullScreenRules::kTimerInterval;
    h.done = [&] { return closed_; };
    h.seen = [&] { return seen_.Seen(SeenWatch::Clock::now()); };
    h.recheck_ms = [&] { return seen_.RecheckMs(); };
    RunLoop(x_, run_.Thread<linux_host::PipePacingThread>()->hand_off(), h);
    if (!closed_) rules.FormClose();
  }

  // FullScreenHost.
  void StartThread() override {
    // The window lies at the root's origin, so its coordinates are the root's: the desktop
    // background is taken from the primary monitor.
    StartDrawing(run_, x_.display(), settings_, *scene_, *target_, saver::SaverMode::FullScreen,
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
  // Nobody sees the window while another covers it or the monitor sleeps: the game waits.
  SeenWatch seen_;
  std::unique_ptr<WindowPresenter> presenter_;
  std::unique_ptr<RenderScaler> scaler_;  // used by a zoomed target; outlives it
  // The pacing thread and everything its frames reach: the scene (the form with its world)
  // and the target. The run stops the thread before any of it goes, and goes itself before
  // the presenter, the scaler and the desktop above.
  saver::SaverRun run_{std::make_unique<linux_host::PipePacingThread>()};
  saver::FormSceneDriver* scene_ = nullptr;  // owned by run_
  // The target, owned by run_: 1:1 frames sent as drawn, or a zoomed picture scaled after
  // each frame.
  scene::TargetCanvas* target_ = nullptr;
  DirectWindowTarget* direct_target_ = nullptr;
  BufferedWindowTarget* buffered_target_ = nullptr;
  gfx::Rect frame_area_;  // the screen the game draws for, on the target
};

}  // namespace

void RunFullScreen(XConnection& x, saver::SettingsBackend& settings, audio::SoundOutput& sound) {
  FullScreenWindow window(x, settings, sound);
  window.Run();
}

}  // namespace vorn::x11
