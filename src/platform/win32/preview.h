#pragma once

#include <windows.h>

namespace vorn::win32 {

// The preview's window class and the title of its child window.
inline constexpr char kPreviewClass[] = "SaverPreviewWindow";
inline constexpr char kPreviewTitle[] = "Lumivane";

// How often the preview's loop looks whether its host window still exists, in milliseconds.
inline constexpr unsigned kHostWatchInterval = 100;

// The preview mode: a child window of `parent` (the host's preview window, usually in
// another process) of the parent's size, with a lone turning asteroid in its middle on
// black, one frame about every Delay + 100 ms. Returns when the host destroys its window
// (or the child gets WM_CLOSE), and at once when `parent` names no window. A host window that
// goes while the preview is still starting ends it as well: the loop checks the host every
// kHostWatchInterval besides waiting for the child's WM_DESTROY.
void RunPreview(HWND parent);

// Whether the preview still has its host: `parent` is a window and `child` (when not null) is
// still a window inside it.
bool PreviewHostAlive(HWND parent, HWND child);

// The preview's window procedure: WM_DESTROY and WM_CLOSE end the preview's loop; every
// message then goes to the default procedure, and the result is always 1.
LRESULT CALLBACK PreviewWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

}  // namespace vorn::win32
