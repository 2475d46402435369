/*
 * Reaches the system's screen-saver password dialogs through libraries loaded at run time, and
 * reads the user's switch for the check. The verifier is found only between a successful
 * OpenVerifier and CloseVerifier, while the password change loads and frees its own library within
 * one call.
 */
#include "password.h"

#include <string>

#include "saver/command_line.h"
#include "system.h"

namespace vorn::win32 {

bool SystemPasswordServices::OpenVerifier() {
  // Opening again first releases the library already held, so its load count does not grow.
  CloseVerifier();
  const std::string directory = SystemDirectory();
  if (directory.empty()) return false;
  library_ = LoadLibraryA((directory + kVerifierLibrary).c_str());
  return library_ != nullptr;
}

std::optional<std::uint32_t> SystemPasswordServices::ReadUsePassword() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, KEY_READ, &key) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof(value);
  const LONG status = RegQueryValueExA(key, kUsePasswordValue, nullptr, &type,
                                       reinterpret_cast<BYTE*>(&value), &size);
  RegCloseKey(key);
  // The type is checked as well, since a short value of another type could also fit into four
  // bytes.
  if (status != ERROR_SUCCESS || type != REG_DWORD || size != sizeof(value)) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

SystemPasswordServices::VerifyFunction SystemPasswordServices::Entry() const {
  if (library_ == nullptr) return nullptr;
  return reinterpret_cast<VerifyFunction>(
      reinterpret_cast<void*>(GetProcAddress(library_, kVerifierEntry)));
}

bool SystemPasswordServices::HasVerifier() {
  return Entry() != nullptr;
}

bool SystemPasswordServices::VerifyPassword() {
  const VerifyFunction verify = Entry();
  // Without an entry the answer is false, the same as for a refused password.
  return verify != nullptr && verify(owner_) != FALSE;
}

void SystemPasswordServices::CloseVerifier() {
  if (library_ != nullptr) FreeLibrary(library_);
  // Cleared so that Entry finds nothing afterwards and a second close does nothing.
  library_ = nullptr;
}

void RunPasswordChange(HWND parent) {
  const std::string directory = SystemDirectory();
  if (directory.empty()) return;
  HMODULE library = LoadLibraryA((directory + kPasswordChangeLibrary).c_str());
  if (library == nullptr) return;
  using ChangeFunction = DWORD(WINAPI*)(LPCSTR, HWND, DWORD, LPVOID);
  const auto change = reinterpret_cast<ChangeFunction>(
      reinterpret_cast<void*>(GetProcAddress(library, kPasswordChangeEntry)));
  if (change != nullptr) change(saver::kPasswordProvider, parent, 0, nullptr);
  // Freed only after the call has returned, because the called code lives in this library.
  FreeLibrary(library);
}

}  // namespace vorn::win32
