#include "platform/x11/embedded_window.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "platform/linux/layout.h"
#include "platform/linux/pacing_thread.h"
#include "platform/linux/run_settings.h"
#include "platform/x11/buffered_window_target.h"
#include "platform/x11/event_loop.h"
#include "platform/x11/monitors.h"
#include "platform/x11/scene_form.h"
#include "platform/x11/seen_watch.h"
#include "saver/saver_run.h"
#include "saver/scene_form_driver.h"
#include "saver/settings.h"
#include "saver/zoom.h"
#include "scene/scene_host.h"

namespace vorn::x11 {
namespace {

// Serves the frames of `run`, which draws into `window` through `target`, until the window is
// destroyed or a stop signal comes, then stops the run. Each frame is shown right after it ran,
// an Expose shows everything again; `more` sees every other event. Returns whether the end
// came from here (false when the window was lost through an error).
bool ServeWindow(XConnection& x, saver::SaverRun& run, Window window, BufferedWindowTarget& target,
                 const std::function<void(XEvent&)>& more = {}) {
  bool ended = false;
  // A window wholly covered shows nothing: its frames wait. Its monitor's power is left to
  // the host (xscreensaver stops its hacks itself when it powers the monitor down).
  SeenWatch seen(nullptr);
  LoopHandlers h;
  h.on_event = [&](XEvent& event) {
    if (event.type == DestroyNotify && event.xdestroywindow.window == window) {
      ended = true;
    } else if (event.type == VisibilityNotify && event.xvisibility.window == window) {
      seen.OnVisibility(event.xvisibility.state == VisibilityFullyObscured);
    } else if (event.type == Expose && event.xexpose.window == window && event.xexpose.count == 0) {
      target.PresentAll();
    } else if (more) {
      more(event);
    }
  };
  h.after_frame = [&] { target.Present(); };
  h.on_stop_signal = [&] { ended = true; };
  h.on_tick = [] {};
  h.done = [&] { return ended; };
  h.seen = [&] { return seen.Seen(SeenWatch::Clock::now()); };
  h.recheck_ms = [&] { return seen.RecheckMs(); };
  RunLoop(x, run.Thread<linux_host::PipePacingThread>()->hand_off(), h);
  run.Stop();
  return ended;
}

}  // namespace

void RunPreview(XConnection& x, saver::SettingsBackend& settings, Window parent) {
  Display* d = x.display();
  XWindowAttributes host{};
  Window child = None;
  {
    ErrorTrap trap(d);
    if (!XGetWindowAttributes(d, parent, &host) || trap.Check() != Success) return;
    XSetWindowAttributes attributes{};
    attributes.background_pixel = BlackPixel(d, x.screen());
    // Only structure, exposure and visibility: keys and clicks are not selected, so they go on to
    // the host's window, as they do past a disabled child window.
    attributes.event_mask = StructureNotifyMask | ExposureMask | VisibilityChangeMask;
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
  // Everything the frames use belongs to the run, which stops the pacing thread before any
  // of it goes. The game believes in the primary monitor's size; the desktop background is
  // taken from that monitor.
  saver::SaverRun run(std::make_unique<linux_host::PipePacingThread>());
  const gfx::Rect primary = PrimaryOnRoot(x);
  auto& desktop = run.Make<scene::FixedDesktop>(primary.Width(), primary.Height());
  // The preview draws its asteroid only: it decodes the main sheet and opens no sound device.
  auto& scene = run.Make<saver::FormSceneDriver>(scene::CreatePreviewForm(desktop));
  auto& presenter = run.Make<WindowPresenter>(d, child, host.visual, host.depth);
  auto& target = run.Make<BufferedWindowTarget>(presenter, width, height, false);
  StartDrawing(run, d, settings, scene, target, saver::SaverMode::Preview,
               gfx::Rect{0, 0, width, height}, primary);
  const bool ended = ServeWindow(x, run, child, target);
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
    // Our own selection on someone else's window: its size changes, its end, its exposures,
    // whether it is covered.
    XSelectInput(d, window, StructureNotifyMask | ExposureMask | VisibilityChangeMask);
    if (trap.Check() != Success) return;
  }
  x.Watch(window);

  const saver::ZoomMode zoom = ReadZoomMode(settings);
  // Used by the target: made first, so it goes after the run.
  std::unique_ptr<RenderScaler> scaler =
      RenderScaler::Create(d, window, attributes.visual, attributes.depth);
  // Everything the frames use belongs to the run, which stops the pacing thread before any
  // of it goes.
  saver::SaverRun run(std::make_unique<linux_host::PipePacingThread>());
  auto& presenter = run.Make<WindowPresenter>(d, window, attributes.visual, attributes.depth);
  auto& target = run.Make<BufferedWindowTarget>(presenter, attributes.width, attributes.height,
                                                true, zoom, scaler.get());
  auto& desktop = run.Make<linux_host::ResizableDesktop>(target.layout().logical_width,
                                                         target.layout().logical_height);
  auto& scene = run.Make<saver::FormSceneDriver>(MakeForm(desktop, &sound, settings));
  StartDrawing(run, d, settings, scene, target, saver::SaverMode::FullScreen,
               gfx::Rect{0, 0, target.layout().logical_width, target.layout().logical_height});
  const bool ended = ServeWindow(x, run, window, target, [&](XEvent& event) {
    if (event.type == ConfigureNotify && event.xconfigure.window == window &&
        target.Resize(event.xconfigure.width, event.xconfigure.height)) {
      // The game now draws for a screen of the new size: the playfield moves to its centre,
      // the panel and the banner follow the desktop's size.
      const linux_host::FrameLayout& layout = target.layout();
      desktop.Set(layout.logical_width, layout.logical_height);
      scene.form().Reshape(desktop.PrimaryArea(), layout.logical_width, layout.logical_height);
      target.PresentAll();
    }
  });
  if (!ended && !x.WatchedWindowGone()) {
    ErrorTrap trap(d);
    XSelectInput(d, window, NoEventMask);
  }
}

}  // namespace vorn::x11
