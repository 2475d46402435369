#include "full_screen.h"

#include <memory>

#include "drawing_thread.h"
#include "gdi.h"
#include "password.h"
#include "saver/command_line.h"
#include "saver/exit_rules.h"
#include "saver/monitor_layout.h"
#include "saver/saver_thread.h"
#include "scene_form.h"

namespace vorn::win32 {
namespace {

constexpr char kFullScreenClass[] = "VornFullScreen";
constexpr UINT_PTR kGraceTimer = 1;

// The full-screen window and what it does to the system, behind the platform-free rules.
// Lives on RunFullScreen's stack until the message loop has ended. Main thread only.
class FullScreenWindow final : public saver::FullScreenHost {
 public:
  FullScreenWindow() : passwords_(nullptr), rules_(*this, passwords_) {}

  bool Create();
  // Shows the window: first starts the drawing thread (the "Windows" background is taken
  // from the screen while this window is still hidden), then makes it visible.
  void Show();
  // The scene to play, centred on the primary monitor's place in this window.
  void SetScene(PlatformScene* scene) {
    scene_ = scene;
    if (scene_ != nullptr) {
      scene_->desktop().SetPrimaryArea(saver::PrimaryInWindow(ListMonitors(), bounds_));
    }
  }

  // saver::FullScreenHost
  void StartThread() override;
  void StopThread() override { thread_.Stop(); }
  void SetScreenSaverRunning(bool running) override {
    BOOL previous = FALSE;
    SystemParametersInfoA(SPI_SETSCREENSAVERRUNNING, running ? TRUE : FALSE, &previous, 0);
  }
  void ShowCursor(bool show) override { ::ShowCursor(show ? TRUE : FALSE); }
  void CloseWindow() override {
    if (window_ != nullptr) DestroyWindow(window_);
  }

 private:
  static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);

  HWND window_ = nullptr;
  gfx::Rect bounds_;  // the window's place: the virtual screen
  HDC dc_ = nullptr;  // the window's own device context (CS_OWNDC), valid while it lives
  std::unique_ptr<DcTarget> target_;
  PlatformScene* scene_ = nullptr;
  DrawingThread thread_;
  SystemPasswordServices passwords_;
  saver::FullScreenRules rules_;
};

bool FullScreenWindow::Create() {
  static const ATOM kClass = [] {
    WNDCLASSA window_class{};
    window_class.style = CS_OWNDC;
    window_class.lpfnWndProc = &FullScreenWindow::WindowProc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.hIcon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1));
    window_class.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    window_class.lpszClassName = kFullScreenClass;
    return RegisterClassA(&window_class);
  }();
  if (kClass == 0) return false;
  // Covers the virtual screen, every monitor, so all of them go dark and input on any of them
  // reaches the saver; topmost, so nothing else shows over it. The game plays on the
  // primary monitor, wherever that lies in the window (SetScene).
  bounds_ = VirtualScreenRect();
  window_ = CreateWindowExA(WS_EX_TOPMOST, kFullScreenClass, kFullScreenCaption, WS_POPUP,
                            bounds_.left, bounds_.top, bounds_.Width(), bounds_.Height(), nullptr,
                            nullptr, GetModuleHandleA(nullptr), this);
  return window_ != nullptr;
}

void FullScreenWindow::Show() {
  rules_.FormShow();
  ShowWindow(window_, SW_SHOW);
  SetForegroundWindow(window_);
  SetFocus(window_);
}

void FullScreenWindow::StartThread() {
  if (scene_ == nullptr || dc_ == nullptr) return;
  RECT client{};
  GetClientRect(window_, &client);
  target_ = std::make_unique<DcTarget>(dc_);
  try {
    PlatformThreadServices services;
    auto pacing = std::make_shared<saver::TSaverThread>(
        saver::SaverMode::FullScreen, target_.get(),
        gfx::Rect{0, 0, client.right - client.left, client.bottom - client.top},
        services.For(*scene_));
    thread_ = DrawingThread::Start(std::move(pacing));
  } catch (const std::exception&) {
    // Without a scene the window stays black and still ends on the user's return.
  }
}

LRESULT CALLBACK FullScreenWindow::WindowProc(HWND window, UINT message, WPARAM wparam,
                                              LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lparam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<FullScreenWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr) return DefWindowProcA(window, message, wparam, lparam);
  if (message == WM_NCCREATE) self->window_ = window;
  return self->Handle(window, message, wparam, lparam);
}

LRESULT FullScreenWindow::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CREATE:
      passwords_.SetOwner(window_);
      dc_ = GetDC(window_);
      SetTimer(window_, kGraceTimer, saver::FullScreenRules::kTimerInterval, nullptr);
      rules_.FormCreate();
      return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:  // Alt alone or with a key, and F10: no menu, an exit attempt
      rules_.KeyDown();
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_XBUTTONDOWN:
      rules_.FormMouseDown();
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_XBUTTONUP:
      rules_.FormMouseUp();
      return 0;
    case WM_MOUSEMOVE:
      rules_.FormMouseMove();
      return 0;
    case WM_TIMER:
      if (wparam == kGraceTimer) rules_.Timer1Timer();
      return 0;
    case WM_SYSCOMMAND:
      // The system asking for a screen saver while this one runs: refused.
      if ((wparam & 0xFFF0) == SC_SCREENSAVE) return 1;
      break;
    case WM_ERASEBKGND:
      return 1;  // never erased: the scene covers the playfield in every frame
    case WM_PAINT: {
      PAINTSTRUCT paint;
      BeginPaint(window, &paint);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_DESTROY:
      // However the window closes: stop the thread, restore the flag and the cursor.
      rules_.FormClose();
      KillTimer(window, kGraceTimer);
      target_.reset();
      dc_ = nullptr;
      window_ = nullptr;
      PostQuitMessage(0);
      return 0;
    default:
      break;
  }
  return DefWindowProcA(window, message, wparam, lparam);
}

}  // namespace

void RunFullScreen(HWND owner) {
  FullScreenWindow window;
  if (window.Create()) {
    std::unique_ptr<PlatformScene> scene = PlatformScene::Create();
    window.SetScene(scene.get());
    window.Show();
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    // The loop has ended: no frame is served any more (the thread was stopped on closing),
    // so the scene can go.
    scene.reset();
  }
  if (owner != nullptr) SetForegroundWindow(owner);
}

}  // namespace vorn::win32
