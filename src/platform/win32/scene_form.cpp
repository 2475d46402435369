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

PlatformScene::~PlatformScene() {
  // The form stops its sound device before the output behind it goes.
  form_.reset();
}

}  // namespace vorn::win32
