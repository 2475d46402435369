#include "drawing_thread.h"

#include <exception>

namespace vorn::win32 {
namespace {

constexpr char kHandOffClass[] = "VornFrameHandOff";
constexpr UINT kFrameMessage = WM_APP + 1;
constexpr LRESULT kFrameRan = 1;

// What the system thread gets: the pacing object and the hand-off, shared with the creator
// until it stops the thread, and the sleeper.
struct ThreadStart {
  std::shared_ptr<saver::TSaverBasics> pacing;
  std::shared_ptr<WindowHandOff> hand_off;
  SystemSleeper sleeper;
};

DWORD WINAPI ThreadMain(void* parameter) {
  ThreadStart* start = static_cast<ThreadStart*>(parameter);
  start->pacing->Execute(*start->hand_off, start->sleeper);
  delete start;  // the thread frees what it holds; the creator has forgotten it already
  return 0;
}

}  // namespace

std::shared_ptr<WindowHandOff> WindowHandOff::Create() {
  static const ATOM kClass = [] {
    WNDCLASSA window_class{};
    window_class.lpfnWndProc = &WindowHandOff::WindowProc;
    window_class.hInstance = GetModuleHandleA(nullptr);
    window_class.lpszClassName = kHandOffClass;
    return RegisterClassA(&window_class);
  }();
  if (kClass == 0) return nullptr;
  std::shared_ptr<WindowHandOff> hand_off(new WindowHandOff());
  hand_off->window_ = CreateWindowExA(0, kHandOffClass, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                      GetModuleHandleA(nullptr), nullptr);
  if (hand_off->window_ == nullptr) return nullptr;
  SetWindowLongPtrA(hand_off->window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(hand_off.get()));
  hand_off->serving_.store(true);
  return hand_off;
}

bool WindowHandOff::Synchronize(const std::function<void()>& frame) {
  if (!serving_.load()) return false;
  // Sent, not posted: this returns when the main thread has run the frame (or refused it).
  // A window destroyed meanwhile makes the call fail at once.
  return SendMessageA(window_, kFrameMessage, 0, reinterpret_cast<LPARAM>(&frame)) == kFrameRan;
}

void WindowHandOff::StopServing() {
  if (!serving_.exchange(false)) return;
  SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
  DestroyWindow(window_);
}

LRESULT CALLBACK WindowHandOff::WindowProc(HWND window, UINT message, WPARAM wparam,
                                           LPARAM lparam) {
  if (message != kFrameMessage) return DefWindowProcA(window, message, wparam, lparam);
  auto* self = reinterpret_cast<WindowHandOff*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self == nullptr || !self->serving_.load()) return 0;
  try {
    (*reinterpret_cast<const std::function<void()>*>(lparam))();
  } catch (const std::exception&) {
    // A frame that fails is lost; the saver goes on with the next one.
  }
  return kFrameRan;
}

void SystemSleeper::Sleep(std::int32_t milliseconds) {
  if (milliseconds > 0) ::Sleep(static_cast<DWORD>(milliseconds));
}

bool DrawingThread::Start(std::shared_ptr<saver::TSaverBasics> pacing) {
  if (!pacing || running()) return false;
  std::shared_ptr<WindowHandOff> hand_off = WindowHandOff::Create();
  if (!hand_off) return false;
  auto* start = new ThreadStart{pacing, hand_off, {}};
  HANDLE thread = CreateThread(nullptr, 0, &ThreadMain, start, 0, nullptr);
  if (thread == nullptr) {
    delete start;
    hand_off->StopServing();
    return false;
  }
  CloseHandle(thread);  // never waited for
  pacing_ = std::move(pacing);
  hand_off_ = std::move(hand_off);
  return true;
}

void DrawingThread::Stop() {
  if (pacing_) pacing_->Terminate();
  if (hand_off_) hand_off_->StopServing();
  pacing_.reset();
  hand_off_.reset();
}

}  // namespace vorn::win32
