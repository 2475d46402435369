#include "scene_form.h"

#include <exception>

namespace vorn::win32 {

std::unique_ptr<PlatformScene> PlatformScene::Create(bool playfield_screen) {
  std::unique_ptr<PlatformScene> scene(new PlatformScene());
  if (playfield_screen) scene->desktop_.UsePlayfieldSize();
  try {
    RegistrySceneSettings settings;
    scene->form_ = scene::CreateSceneForm(scene->desktop_, &scene->output_, settings);
  } catch (const std::exception&) {
    return nullptr;
  }
  return scene;
}

std::unique_ptr<PlatformScene> PlatformScene::CreatePreview() {
  std::unique_ptr<PlatformScene> scene(new PlatformScene());
  try {
    scene->form_ = scene::CreatePreviewForm(scene->desktop_);
  } catch (const std::exception&) {
    return nullptr;
  }
  return scene;
}

PlatformScene::~PlatformScene() {
  // The form stops its sound device before the output behind it goes.
  form_.reset();
}

bool StartDrawing(saver::SaverRun& run, saver::SaverMode mode, PlatformScene& scene,
                  scene::TargetCanvas& target, const gfx::Rect& area) {
  SystemSleeper& frame_sleeper = run.Make<SystemSleeper>();
  try {
    RegistrySettings settings;
    GdiScreenCapture screen;
    WindowsPictureFiles pictures;
    return run.Start(mode, &target, area,
                     {settings, scene, scene.form().Image4, scene.form().Image1, screen, pictures,
                      frame_sleeper});
  } catch (const std::exception&) {
    return false;  // without a thread the window stays as it is until the run ends
  }
}

}  // namespace vorn::win32
