#pragma once

#include <memory>
#include <utility>

#include "saver/saver_thread.h"
#include "scene/scene_host.h"

namespace vorn::saver {

// The drawing thread's frames on the real scene form, which it owns: a run that owns the
// driver owns the form, so the run's check of what it owns covers the scene behind the frames.
// Kept in a file of its own: linking it brings in the whole scene with its built-in assets,
// which the saver's own tests do without.
class FormSceneDriver final : public SceneDriver {
 public:
  // `form` must not be null.
  explicit FormSceneDriver(std::unique_ptr<scene::TDlg_Vorn> form) : form_(std::move(form)) {}
  scene::TDlg_Vorn& form() { return *form_; }
  void StartScene(const gfx::Rect& area) override { form_->StartScene(area); }
  void DrawFrame(scene::TargetCanvas& target) override { form_->DrawFrame(target); }

 private:
  std::unique_ptr<scene::TDlg_Vorn> form_;
};

}  // namespace vorn::saver
