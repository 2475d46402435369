#pragma once

#include <cstdint>
#include <optional>

namespace vorn::saver {

// The system's screen-saver password services, as the full-screen saver's exit attempt uses
// them. On Windows: "PASSWORD.CPL" from the system directory with its entry
// "VerifyScreenSavePwd", and the value "ScreenSaveUsePassword" of HKEY_CURRENT_USER\Control
// Panel\desktop. Platforms without such a service use NoPasswordServices.
//
// Every function is called by TryExit, on the main thread, during one exit attempt, in the
// order below; CloseVerifier follows every OpenVerifier that returned true.
class PasswordServices {
 public:
  virtual ~PasswordServices() = default;
  // Loads the verifier library by its full path in the system directory. False when it
  // cannot be loaded (no system directory, no such file): the saver then closes at once.
  virtual bool OpenVerifier() = 0;
  // "ScreenSaveUsePassword" as a 32-bit number. nullopt when the key cannot be opened, the
  // value is missing, or it is not a 32-bit number value: the saver then closes at once.
  virtual std::optional<std::uint32_t> ReadUsePassword() = 0;
  // Whether the loaded library has the entry "VerifyScreenSavePwd". Without it the saver
  // closes at once.
  virtual bool HasVerifier() = 0;
  // Calls "VerifyScreenSavePwd" with the saver window's handle: the system's dialog, owned by
  // that window, asks for the password and returns when the user has answered. True when
  // the right password was given. The main thread keeps serving frames meanwhile.
  virtual bool VerifyPassword() = 0;
  // Frees the library loaded by OpenVerifier.
  virtual void CloseVerifier() = 0;
};

// No password service at all (Linux, where the session's locker owns locking): every exit
// attempt closes at once, as on a Windows system without "PASSWORD.CPL".
class NoPasswordServices final : public PasswordServices {
 public:
  bool OpenVerifier() override { return false; }
  std::optional<std::uint32_t> ReadUsePassword() override { return std::nullopt; }
  bool HasVerifier() override { return false; }
  bool VerifyPassword() override { return true; }
  void CloseVerifier() override {}
};

// What the full-screen saver's window does to the world. Each call runs on the main thread,
// from the FullScreenRules function named with it.
class FullScreenHost {
 public:
  virtual ~FullScreenHost() = default;
  // FormShow: create the drawing thread (TSaverThread) with the window's canvas and the
  // area (0, 0, window width, window height). Called at most once.
  virtual void StartThread() = 0;
  // CloseSaver and FormClose: ask the drawing thread to stop and forget it. At most once.
  virtual void StopThread() = 0;
  // FormCreate (true), CloseSaver and FormClose (false): the system's screen-saver-running
  // flag (SPI_SETSCREENSAVERRUNNING on Windows).
  virtual void SetScreenSaverRunning(bool running) = 0;
  // One step of the system's cursor show count (ShowCursor): false hides, true shows. The
  // calls balance out, so the cursor is visible again after the saver has closed.
  virtual void ShowCursor(bool show) = 0;
  // CloseSaver: close the window; being the main window, this ends the message loop, after
  // which the platform brings OwnerWindow to the front.
  virtual void CloseWindow() = 0;
};

// The full-screen window's input rules and closing sequence, free of any window system. The
// platform's window calls the function named after each event it gets.
//
// Input: a key (with Alt or without) and a mouse button press make an exit attempt at once.
// Mouse movements and button releases spend the grace: six of them pass, and the next one
// within the same timer period makes an exit attempt. The timer refills the grace to six
// every 2000 ms at fixed ticks, so up to twelve events in a row can pass when a tick falls
// among them. The first movement after the window appears counts like any other.
//
// Once closing has begun, and while the password dialog is open, input is ignored: queued
// events can neither start a second exit attempt nor show the password dialog twice.
class FullScreenRules {
 public:
  static constexpr std::int32_t kGrace = 6;
  static constexpr std::int32_t kTimerInterval = 2000;  // ms between refills

  FullScreenRules(FullScreenHost& host, PasswordServices& passwords)
      : host_(&host), passwords_(&passwords) {}

  // Window events.
  void FormCreate();     // system flag on, grace full, cursor hidden
  void FormShow();       // starts the drawing thread unless it runs already
  void FormClose();      // the window closes, whatever closed it: step 1 of CloseSaver
  void KeyDown();        // any key, system keys (Alt, F10) included
  void FormMouseDown();  // any button
  void FormMouseMove();
  void FormMouseUp();
  void Timer1Timer();  // every kTimerInterval ms

  // The rules behind the events.
  void TryExit();
  void CloseSaver();
  void ConsumeGrace();

  std::int32_t MouseGrace() const { return MouseGrace_; }
  bool ThreadRunning() const { return thread_running_; }
  bool Closing() const { return closing_; }

 private:
  void StopThreadOnce();

  FullScreenHost* host_;
  PasswordServices* passwords_;
  std::int32_t MouseGrace_ = kGrace;
  bool thread_running_ = false;  // SaverThread is set
  bool closing_ = false;
  bool verifying_ = false;
};

}  // namespace vorn::saver
