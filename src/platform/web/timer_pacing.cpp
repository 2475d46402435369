/*
 * Runs a saver's frames as a chain of one-shot browser timers, where each pass paints, shows the
 * frame and sets the next timer. Start begins the chain and Stop breaks it, even from inside a
 * pass.
 */
#include "platform/web/timer_pacing.h"

#include "platform/web/browser.h"

namespace vorn::web {

bool TimerPacing::Start(std::shared_ptr<saver::TSaverBasics> pacing) {
  if (pacing_ || !pacing) return false;
  pacing_ = std::move(pacing);
  Schedule(0);
  return true;
}

void TimerPacing::Stop() {
  if (!pacing_) return;
  pacing_->Terminate();
  if (timer_ != 0) browser::ClearTimeout(timer_);
  timer_ = 0;
  pacing_->Cleanup();
  pacing_.reset();
}

void TimerPacing::Schedule(double milliseconds) {
  timer_ = browser::SetTimeout(&TimerPacing::Pass, milliseconds, this);
}

void TimerPacing::Pass(void* self) {
  auto* pacing = static_cast<TimerPacing*>(self);
  // This timer has fired, so a Stop during the pass has none to clear.
  pacing->timer_ = 0;
  if (!pacing->pacing_) return;
  // Held for the pass: a frame that ends the run (through after_frame) must not free it.
  const std::shared_ptr<saver::TSaverBasics> run = pacing->pacing_;
  if (run->Terminated()) {
    pacing->Stop();
    return;
  }
  const double start = browser::Now();
  run->PaintFrame();
  if (pacing->after_frame_) pacing->after_frame_();
  pacing->busy_ms_ += browser::Now() - start;
  ++pacing->frames_;
  // Stop may have run in after_frame_ and emptied pacing_; scheduling then would revive the chain.
  if (pacing->pacing_ && !run->Terminated()) pacing->Schedule(run->Delay > 0 ? run->Delay : 0);
}

}  // namespace vorn::web
