#include "platform/x11/scene_form.h"

#include "platform/linux/frame_hand_off.h"
#include "platform/x11/screen_capture.h"
#include "saver/background.h"
#include "saver/scene_form_driver.h"
#include "saver/scene_settings.h"
#include "saver/settings.h"

namespace vorn::x11 {

bool StartDrawing(saver::SaverRun& run, Display* display, saver::SettingsBackend& settings,
                  saver::FormSceneDriver& scene, scene::TargetCanvas& target, saver::SaverMode mode,
                  const gfx::Rect& area, std::optional<gfx::Rect> capture_area) {
  linux_host::PlainSleeper& frame_sleeper = run.Make<linux_host::PlainSleeper>();
  RootAreaCapture capture(display, capture_area);
  saver::DiskPictureFiles pictures;
  scene::TDlg_Vorn& form = scene.form();
  return run.Start(mode, &target, area,
                   {settings, scene, form.Image4, form.Image1, capture, pictures, frame_sleeper});
}

saver::ZoomMode ReadZoomMode(saver::SettingsBackend& settings) {
  saver::TRegIniFile store(settings);
  return saver::ZoomModeOf(saver::ReadZoomSetting(store));
}

std::unique_ptr<scene::TDlg_Vorn> MakeForm(const scene::Desktop& desktop, audio::SoundOutput* sound,
                                           saver::SettingsBackend& settings) {
  saver::SceneSettings reader(settings);
  return scene::CreateSceneForm(desktop, sound, reader);
}

}  // namespace vorn::x11
