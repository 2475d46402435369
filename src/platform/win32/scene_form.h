#pragma once

#include <memory>

#include "drawing_thread.h"
#include "gdi.h"
#include "registry_settings.h"
#include "saver/background.h"
#include "saver/saver_thread.h"
#include "scene/scene_host.h"
#include "wave_output.h"

namespace vorn::win32 {

// The scene form with what the Windows platform gives it: the primary display, the waveOut
// device and the registry's "SB". Every launch mode that needs the scene makes one of these
// on the main thread and keeps it until its run has ended. The form goes before the device
// it plays through.
class PlatformScene final : public saver::SceneDriver {
 public:
  // Loads the built-in pictures and sounds and runs the form's creation (sound on or off
  // from "SB"). Null when the built-in assets cannot be decoded.
  static std::unique_ptr<PlatformScene> Create();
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

// What the drawing thread's constructor reads and uses on Windows; the settings store is
// opened for the constructor only.
struct PlatformThreadServices {
  RegistrySettings settings;
  GdiScreenCapture screen;
  saver::DiskPictureFiles pictures;
  SystemSleeper frame_sleeper;

  saver::SaverThreadServices For(PlatformScene& scene) {
    return {settings, scene,    scene.form().Image4, scene.form().Image1,
            screen,   pictures, frame_sleeper};
  }
};

}  // namespace vorn::win32
