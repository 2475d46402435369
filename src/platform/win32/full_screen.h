#pragma once

#include <windows.h>

namespace vorn::win32 {

// The caption of the full-screen window, trailing blank included.
inline constexpr char kFullScreenCaption[] = "Full Screen - Screen Saver Window ";

// The full-screen mode: one borderless, black, topmost window covering the primary screen,
// the game drawn on it frame by frame, ended by the user's return (with the system's
// password check when it is switched on). Returns when the window has closed, after
// bringing `owner` (the window in the foreground at start, may be null) to the front.
void RunFullScreen(HWND owner);

}  // namespace vorn::win32
