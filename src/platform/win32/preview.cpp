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

namespace {

// The child window's device context, released when the run that draws through it ends.
class WindowDc {
 public:
  explicit WindowDc(HWND window) : window_(window), dc_(GetDC(window)) {}
  ~WindowDc() {
    if (dc_ != nullptr && IsWindow(window_)) ReleaseDC(window_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  HDC dc() const { return dc_; }

 private:
  HWND window_;
  HDC dc_;
};

}  // namespace

bool PreviewHostAlive(HWND parent, HWND child) {
  if (parent == nullptr || !IsWindow(parent)) return false;
  return child == nullptr || (IsWindow(child) && GetParent(child) == parent);
}

void RunPreview(HWND parent) {
  RECT host{};
  if (!PreviewHostAlive(parent, nullptr) || !GetWindowRect(parent, &host)) return;
  const int width = host.right - host.left;
  const int height = host.bottom - host.top;

  // Everything the frames use belongs to the run, which stops the drawing thread before any
  // of it goes.
  saver::SaverRun run(std::make_unique<DrawingThread>());
  PlatformScene* scene = run.Own(PlatformScene::CreatePreview());
  if (scene == nullptr) return;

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

  const WindowDc& dc = run.Make<WindowDc>(child);
  DcTarget& target = run.Make<DcTarget>(dc.dc());
  // Without a thread the child window stays, empty, until the host takes it away.
  StartDrawing(run, saver::SaverMode::Preview, *scene, target, gfx::Rect{0, 0, width, height});

  // The host may go at any moment, also while the preview was starting, and nothing promises
  // that its end reaches this thread as a WM_DESTROY of the child: a host in another process
  // can go while the child is being made, or while this thread is busy above. So the loop
  // looks at the host before every message and on a timer of its own, which ticks on when
  // the child is gone.
  const UINT_PTR watch = SetTimer(nullptr, 0, kHostWatchInterval, nullptr);
  MSG message;
  while (PreviewHostAlive(parent, child) && GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  if (watch != 0) KillTimer(nullptr, watch);
  // No frame is served from here on; the run then lets the target, the device context and the
  // scene go.
  run.Stop();
}

}  // namespace vorn::win32
