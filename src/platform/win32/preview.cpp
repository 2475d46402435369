#include "preview.h"

#include <exception>
#include <memory>

#include "drawing_thread.h"
#include "gdi.h"
#include "saver/command_line.h"
#include "saver/saver_thread.h"
#include "scene_form.h"

namespace vorn::win32 {

LRESULT CALLBACK PreviewWndProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_CLOSE) PostMessageA(window, WM_QUIT, 0, 0);
  // The quit request of a destroyed window goes to the thread's queue itself: a message
  // posted to a window that is being destroyed may be dropped with it.
  if (message == WM_DESTROY) PostQuitMessage(0);
  // Painting is left to the default handling, which validates the window: the next frame
  // from the drawing thread paints it.
  DefWindowProcA(window, message, wparam, lparam);
  return 1;
}

void RunPreview(HWND parent) {
  RECT host{};
  if (parent == nullptr || !IsWindow(parent) || !GetWindowRect(parent, &host)) return;
  const int width = host.right - host.left;
  const int height = host.bottom - host.top;

  std::unique_ptr<PlatformScene> scene = PlatformScene::Create();
  if (!scene) return;

  WNDCLASSA window_class{};
  window_class.style = CS_PARENTDC;
  window_class.lpfnWndProc = &PreviewWndProc;
  window_class.hInstance = GetModuleHandleA(nullptr);
  window_class.lpszClassName = kPreviewClass;
  RegisterClassA(&window_class);

  // Disabled: clicks and keys on the preview go to the host.
  HWND child =
      CreateWindowExA(0, kPreviewClass, kPreviewTitle, WS_CHILD | WS_VISIBLE | WS_DISABLED, 0, 0,
                      width, height, parent, nullptr, GetModuleHandleA(nullptr), nullptr);
  if (child == nullptr) return;

  HDC dc = GetDC(child);
  DcTarget target(dc);
  DrawingThread thread;
  try {
    PlatformThreadServices services;
    auto pacing = std::make_shared<saver::TSaverThread>(
        saver::SaverMode::Preview, &target, gfx::Rect{0, 0, width, height}, services.For(*scene));
    thread = DrawingThread::Start(std::move(pacing));
  } catch (const std::exception&) {
    // Nothing to draw with: the child window stays until the host takes it away.
  }

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  // No frame is served from here on, so the target and the scene can go.
  thread.Stop();
  if (IsWindow(child)) ReleaseDC(child, dc);
}

}  // namespace vorn::win32
