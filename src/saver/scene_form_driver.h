#pragma once

#include "saver/saver_thread.h"
#include "scene/scene_host.h"

namespace vorn::saver {

// The drawing thread's frames on the real scene form. Kept in a file of its own: linking it
// brings in the whole scene with its built-in assets, which the saver's own tests do without.
class FormSceneDriver final : public SceneDriver {
 public:
  explicit FormSceneDriver(scene::TDlg_Vorn& form) : form_(&form) {}
  void StartScene(const gfx::Rect& area) override { form_->StartScene(area); }
  void DrawFrame(scene::TargetCanvas& target) override { form_->DrawFrame(target); }

 private:
  scene::TDlg_Vorn* form_;
};

}  // namespace vorn::saver
