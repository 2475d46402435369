#include "saver/saver_run.h"

#include <exception>

namespace vorn::saver {

SaverRun::SaverRun(std::unique_ptr<PacingThread> thread) : thread_(std::move(thread)) {}

SaverRun::~SaverRun() {
  Stop();
  // No frame runs any more: now the owned objects can go, the newest first.
  while (!owned_.empty()) owned_.pop_back();
}

bool SaverRun::Start(SaverMode mode, scene::TargetCanvas* target, const gfx::Rect& area,
                     const SaverThreadServices& services) {
  if (running_ || !thread_) return false;
  if (!Owns(services.scene) || !Owns(services.frame_sleeper)) return false;
  if (target != nullptr && !Owns(*target)) return false;
  std::shared_ptr<TSaverThread> pacing;
  try {
    pacing = std::make_shared<TSaverThread>(mode, target, area, services);
  } catch (const std::exception&) {
    return false;  // nothing to draw with; the run still ends the normal way
  }
  running_ = thread_->Start(std::move(pacing));
  return running_;
}

void SaverRun::Stop() {
  if (thread_) thread_->Stop();
  running_ = false;
}

}  // namespace vorn::saver
