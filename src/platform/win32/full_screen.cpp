#include "full_screen.h"

#include <memory>

#include "drawing_thread.h"
#include "gdi.h"
#include "password.h"
#include "registry_settings.h"
#include "saver/command_line.h"
#include "saver/exit_rules.h"
#include "saver/monitor_layout.h"
#include "saver/saver_thread.h"
#include "saver/zoom.h"
#include "scene/playfield.h"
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
  // The scene becomes the run's: it stays until the window object goes. Unzoomed, it plays
  // centred on the primary monitor's place in this window; zoomed, it draws for a screen of
  // the playfield's size that the target scales onto the primary monitor.
  void SetScene(std::unique_ptr<PlatformScene> scene) {
    scene_ = run_.Own(std::move(scene));
    if (scene_ != nullptr && !zoom_.scaled) scene_->desktop().SetPrimaryArea(primary_);
  }
  // Where and how the game shows, from "Zoom" and the primary monitor; known after Create.
  const saver::ZoomLayout& zoom() const { return zoom_; }

  // saver::FullScreenHost
  void StartThread() override;
  void StopThread() override { run_.Stop(); }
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
  gfx::Rect bounds_;   // the window's place: the virtual screen
  gfx::Rect primary_;  // the primary monitor, in window coordinates
  HDC dc_ = nullptr;  // the window's own device context (CS_OWNDC), valid while it lives
  saver::ZoomLayout zoom_;
  // The drawing thread and everything its frames use (the scene, the target on dc_): the
  // thread is stopped on closing, and the rest goes with this object.
  saver::SaverRun run_{std::make_unique<DrawingThread>()};
  PlatformScene* scene_ = nullptr;  // owned by run_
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
  if (window_ == nullptr) return false;
  // The playfield is centred on the primary monitor, zoomed or not.
  primary_ = saver::PrimaryInWindow(ListMonitors(), bounds_);
  RegistrySettings backend;
  saver::TRegIniFile store(backend);
  zoom_ = saver::ZoomFor(saver::ZoomModeOf(saver::ReadZoomSetting(store)), primary_);
  return true;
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
  // Zoomed, the game draws for a screen of the playfield's size, scaled onto the window.
  gfx::Rect area{0, 0, client.right - client.left, client.bottom - client.top};
  scene::TargetCanvas* target = nullptr;
  if (zoom_.scaled) {
    target = &run_.Make<ZoomedDcTarget>(dc_, area, zoom_);
    area = {0, 0, scene::kFieldWidth, scene::kFieldHeight};
  } else {
    target = &run_.Make<DcTarget>(dc_);
  }
  // Without a thread the window stays black and still ends on the user's return.
  StartDrawing(run_, saver::SaverMode::FullScreen, *scene_, *target, area);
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
  {
    FullScreenWindow window;
    if (window.Create()) {
      window.SetScene(PlatformScene::Create(window.zoom().scaled));
      window.Show();
      MSG message;
      while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
      }
    }
    // The window object and its run go here: the thread was stopped on closing, so no frame
    // is served any more, and the scene with its sound device goes before the owner returns.
  }
  if (owner != nullptr) SetForegroundWindow(owner);
}

}  // namespace vorn::win32
