#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "saver/command_line.h"

namespace vorn::win32 {

// The system directory with a trailing "\" (GetSystemDirectoryA into 260 characters), or
// the empty text when the system gives none. The password libraries are loaded from here by
// their full path, never through the search path.
std::string SystemDirectory();

// A window handle of the command line as an HWND and back. The command line spells signed
// 32-bit numbers; an HWND made from one is sign-extended, as the system does it.
inline HWND ToHwnd(saver::WindowHandle handle) {
  return reinterpret_cast<HWND>(static_cast<std::intptr_t>(handle));
}
inline saver::WindowHandle FromHwnd(HWND window) {
  return static_cast<saver::WindowHandle>(reinterpret_cast<std::intptr_t>(window));
}

}  // namespace vorn::win32
