#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <memory>

namespace vorn::x11 {

// The program's X connection and the error handling around it.
//
// Xlib reports protocol errors asynchronously through one process-wide handler, whose default
// prints the error and exits. This program works with windows that belong to others (the
// preview's host, xscreensaver's window), which may vanish at any moment, so every error is
// recorded instead: the calls that can fail are bracketed by an ErrorTrap, and an error on
// the window the program draws into marks that window as gone. A lost connection ends the
// process with exit code 0, as every way out of this program does.
class XConnection {
 public:
  // Opens the display (null name: $DISPLAY). nullptr when it cannot be opened.
  static std::unique_ptr<XConnection> Open(const char* name);
  ~XConnection();
  XConnection(const XConnection&) = delete;
  XConnection& operator=(const XConnection&) = delete;

  Display* display() const { return display_; }
  int screen() const { return DefaultScreen(display_); }
  Window root() const { return RootWindow(display_, screen()); }
  int ScreenWidth() const { return DisplayWidth(display_, screen()); }
  int ScreenHeight() const { return DisplayHeight(display_, screen()); }
  // Whether the server is XWayland (it has the XWAYLAND extension): X clients on a Wayland
  // desktop, whose root window the compositor never shows (XWayland runs rootless there).
  bool IsXWayland() const;

  // The window whose loss ends the run: an error naming it (BadWindow, BadDrawable) sets
  // WatchedWindowGone. Main thread.
  void Watch(Window window);
  bool WatchedWindowGone() const;

 private:
  explicit XConnection(Display* display) : display_(display) {}
  Display* display_;
};

// Collects the protocol errors of the requests made while it lives. Check() waits for the
// server to answer everything sent so far and tells whether any of it failed. Not nested;
// main thread only.
class ErrorTrap {
 public:
  explicit ErrorTrap(Display* display);
  ~ErrorTrap();
  ErrorTrap(const ErrorTrap&) = delete;
  ErrorTrap& operator=(const ErrorTrap&) = delete;

  // XSync, then the first error code seen since the trap was set (Success when none).
  int Check();

 private:
  Display* display_;
};

}  // namespace vorn::x11
