#pragma once

#include <windows.h>

namespace vorn::win32 {

// The layout's reference: sizes in the dialog's code are pixels at 96 DPI (100 %).
inline constexpr int kDesignDpi = 96;

// The DPI of the monitor a window is on, as the system gives it to a per-monitor aware
// program (GetDpiForWindow, looked up at run time: systems before Windows 10 1607 lack it);
// else the screen's LOGPIXELSX; 96 when neither answers.
UINT WindowDpi(HWND window);

// A length at 96 DPI as pixels at `dpi`, rounded to the nearest pixel; and back.
inline int ScaleToDpi(int length, UINT dpi) {
  return MulDiv(length, static_cast<int>(dpi), kDesignDpi);
}
inline int ScaleFromDpi(int pixels, UINT dpi) {
  return MulDiv(pixels, kDesignDpi, static_cast<int>(dpi));
}

// AdjustWindowRectEx for a window at `dpi` (AdjustWindowRectExForDpi where the system has
// it, so the frame and the caption are measured for that monitor).
void AdjustWindowRectForDpi(RECT& rect, DWORD style, DWORD ex_style, UINT dpi);

}  // namespace vorn::win32
