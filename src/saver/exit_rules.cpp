/*
 * Decides when input ends the full-screen saver and runs the closing steps in order. Window events
 * reach TryExit directly or through ConsumeGrace, and an attempt ends in CloseSaver unless the
 * password is refused. The closing_ and verifying_ flags keep further input from starting a second
 * attempt.
 */
#include "saver/exit_rules.h"

namespace vorn::saver {

void FullScreenRules::FormCreate() {
  host_->SetScreenSaverRunning(true);
  MouseGrace_ = kGrace;
  host_->ShowCursor(false);
}

void FullScreenRules::FormShow() {
  if (thread_running_ || closing_) return;
  host_->StartThread();
  thread_running_ = true;
}

void FullScreenRules::FormClose() {
  closing_ = true;
  StopThreadOnce();
}

void FullScreenRules::KeyDown() {
  TryExit();
}
void FullScreenRules::FormMouseDown() {
  TryExit();
}
void FullScreenRules::FormMouseMove() {
  ConsumeGrace();
}
void FullScreenRules::FormMouseUp() {
  ConsumeGrace();
}
void FullScreenRules::Timer1Timer() {
  MouseGrace_ = kGrace;
}

void FullScreenRules::ConsumeGrace() {
  if (closing_ || verifying_) return;
  if (MouseGrace_ <= 0) {
    TryExit();
  } else {
    --MouseGrace_;
  }
}

void FullScreenRules::TryExit() {
  if (closing_ || verifying_) return;
  if (!passwords_->OpenVerifier()) {
    CloseSaver();
    return;
  }
  const std::optional<std::uint32_t> use_password = passwords_->ReadUsePassword();
  if (!use_password || *use_password == 0 || !passwords_->HasVerifier()) {
    // No key, no readable value, no password wanted, or nothing to ask with: no question.
    CloseSaver();
  } else {
    host_->ShowCursor(true);
    // Set before the call because window events can still arrive while the dialog is open.
    verifying_ = true;
    const bool accepted = passwords_->VerifyPassword();
    verifying_ = false;
    if (accepted) CloseSaver();
    MouseGrace_ = kGrace;
    // Balances the show above; after an accepted password StopThreadOnce has added its own show,
    // which undoes the hide in FormCreate.
    host_->ShowCursor(false);
  }
  passwords_->CloseVerifier();
}

void FullScreenRules::CloseSaver() {
  closing_ = true;
  StopThreadOnce();
  host_->CloseWindow();
}

void FullScreenRules::StopThreadOnce() {
  // CloseSaver and FormClose can both get here for one closing; the flag lets only the first act.
  if (!thread_running_) return;
  host_->StopThread();
  thread_running_ = false;
  host_->SetScreenSaverRunning(false);
  host_->ShowCursor(true);
}

}  // namespace vorn::saver
