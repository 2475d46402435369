#include "saver/saver_thread.h"

#include <exception>

#include "gfx/canvas.h"

namespace vorn::saver {

TSaverThread::TSaverThread(SaverMode mode, scene::TargetCanvas* Target, const gfx::Rect& Area,
                           const SaverThreadServices& services)
    : TSaverBasics(Target, Area, 0),
      mode_(mode),
      scene_(&services.scene),
      frame_sleeper_(&services.frame_sleeper) {
  TRegIniFile store(services.settings);
  const ThreadSettings settings = ReadThreadSettings(store);
  Delay = DelayForSpeed(settings.Speed);
  background_ = PrepareBackground(services.background, settings, AreaWidth, AreaHeight,
                                  services.screen, services.pictures);

  if (mode_ == SaverMode::Preview) {
    // Only the preview composes its frames in the work bitmap; the game draws on its own.
    Buffer = gfx::Bitmap(AreaWidth, AreaHeight);
    PreviewRock = scene::MakePreviewRock(preview_game_, &services.sheet, AreaWidth, AreaHeight);
  } else {
    scene_->StartScene(Area);
  }
}

void TSaverThread::PaintFrame() {
  if (Target == nullptr) return;
  if (mode_ != SaverMode::Preview) {
    scene_->DrawFrame(*Target);
    return;
  }
  gfx::Canvas canvas(Buffer);
  canvas.FillRect({0, 0, AreaWidth, AreaHeight}, gfx::kBlack);
  try {
    PreviewRock->Step(canvas, no_actors_, 0);
  } catch (const std::exception&) {
    // As in the game's actor pass, a failing step only costs this frame its asteroid.
  }
  Target->Draw(0, 0, Buffer);
  if (Delay < kPreviewExtraSleep) frame_sleeper_->Sleep(kPreviewExtraSleep);
}

void TSaverThread::Cleanup() {
  Buffer = gfx::Bitmap();
}

}  // namespace vorn::saver
