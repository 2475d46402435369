#pragma once

#include <memory>

#include "drawing_thread.h"
#include "gdi.h"
#include "picture_files.h"
#include "registry_settings.h"
#include "saver/background.h"
#include "saver/saver_run.h"
#include "saver/saver_thread.h"
#include "scene/scene_host.h"
#include "wave_output.h"

namespace vorn::win32 {

// The scene form with what the Windows platform gives it: the primary display, the waveOut
// device and the registry's "SB". Made on the main thread. The full-screen window and the
// preview hand theirs to their saver::SaverRun, which keeps it until no frame can run any
// more. The form goes before the device it plays through.
class PlatformScene final : public saver::SceneDriver {
 public:
  // Loads the built-in pictures and sounds and runs the form's creation (sound on or off
  // from "SB"). With `playfield_screen` (a zoomed full screen) the game believes in a screen
  // of exactly the playfield. Null when the built-in assets cannot be decoded.
  static std::unique_ptr<PlatformScene> Create(bool playfield_screen = false);
  // The scene of a preview: only the main sheet for its asteroid, no sounds, and the sound
  // device is never opened. Null when the main sheet cannot be decoded.
  static std::unique_ptr<PlatformScene> CreatePreview();
  ~PlatformScene() override;

  scene::TDlg_Vorn& form() { return *form_; }
  ScreenDesktop& desktop() { return desktop_; }

  void StartScene(const gfx::Rect& area) override { form_->StartScene(area); }
  void DrawFrame(scene::TargetCanvas& target) override { form_->DrawFrame(target); }

 private:
  PlatformScene() = default;

  ScreenDesktop desktop_;
  WaveOutput output_;
  std::unique_ptr<scene::TDlg_Vorn> form_;
};

// Starts the drawing thread of `run` in `mode`, drawing onto `target` over `area`. The run must
// own `scene` and `target`; it gets the preview frame's sleeper from here as well. The registry
// store, the screen capture and the picture files are only read by the thread's constructor
// and go when this returns. False when nothing was started.
bool StartDrawing(saver::SaverRun& run, saver::SaverMode mode, PlatformScene& scene,
                  scene::TargetCanvas& target, const gfx::Rect& area);

}  // namespace vorn::win32
