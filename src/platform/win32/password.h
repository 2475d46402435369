#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>

#include "saver/exit_rules.h"

namespace vorn::win32 {

// The library name and entry of the system's screen-saver password check, and the value
// that switches it on, under HKEY_CURRENT_USER.
inline constexpr char kVerifierLibrary[] = "PASSWORD.CPL";
inline constexpr char kVerifierEntry[] = "VerifyScreenSavePwd";
inline constexpr char kDesktopKey[] = "Control Panel\\desktop";
inline constexpr char kUsePasswordValue[] = "ScreenSaveUsePassword";

// The library name and entry of the system's password change.
inline constexpr char kPasswordChangeLibrary[] = "MPR.DLL";
inline constexpr char kPasswordChangeEntry[] = "PwdChangePasswordA";

// The system's password check for the full-screen saver's exit attempt: "PASSWORD.CPL" from
// the system directory, its "VerifyScreenSavePwd" called with the saver's window, and the
// REG_DWORD "ScreenSaveUsePassword" of HKEY_CURRENT_USER\Control Panel\desktop. A missing
// value, or one of another type, reads as missing. Main thread.
class SystemPasswordServices final : public saver::PasswordServices {
 public:
  // `owner` is the full-screen window; it owns the system's password dialog.
  explicit SystemPasswordServices(HWND owner) : owner_(owner) {}
  ~SystemPasswordServices() override { CloseVerifier(); }

  void SetOwner(HWND owner) { owner_ = owner; }

  bool OpenVerifier() override;
  std::optional<std::uint32_t> ReadUsePassword() override;
  bool HasVerifier() override;
  bool VerifyPassword() override;
  void CloseVerifier() override;

 private:
  using VerifyFunction = BOOL(WINAPI*)(HWND);
  VerifyFunction Entry() const;

  HWND owner_;
  HMODULE library_ = nullptr;
};

// The password-change mode: "PwdChangePasswordA" of "MPR.DLL" from the system directory,
// called with "SCRSAVE", `parent`, 0 and 0. Returns silently when the library or the entry
// is missing; the system's own dialog does all the asking and storing.
void RunPasswordChange(HWND parent);

}  // namespace vorn::win32
