#pragma once

#include <gtk/gtk.h>

#include <vector>

namespace vorn::wayland {

// The window that covers one output: a layer-shell overlay, or a full-screen window where
// the compositor has no layer shell. Its drawing area is where the game, or black, is painted.
struct OutputWindow {
  GdkMonitor* monitor = nullptr;
  GtkWidget* window = nullptr;  // the toplevel GtkWindow
  GtkWidget* area = nullptr;    // the GtkDrawingArea filling it
};

// What the windows tell the saver that owns them. Main thread, from GTK's loop.
class OutputWindowsListener {
 public:
  virtual ~OutputWindowsListener() = default;
  // A window's area is to be painted (its "draw" handler).
  virtual void Paint(GtkWidget* area, cairo_t* cr) = 0;
  // Input on any of the windows; true when it was the saver's (GTK then goes no further).
  virtual bool Input(const GdkEvent& event) = 0;
  // The compositor closed a full-screen window (a layer surface goes only with its output).
  virtual void Closed() = 0;
  // A monitor's geometry or scale factor changed.
  virtual void MonitorChanged(GdkMonitor* monitor) = 0;
};

// The saver's windows, one per output, above every other window: made, shown, given the
// cursor's look and taken down again as outputs come and go. Without the layer shell they
// are full-screen windows, presented with the activation token GDK was given, GNOME Shell's
// Activities overview closed first; a second after they show, one line says so when none of
// them has the keyboard. Main thread.
class OutputWindows {
 public:
  OutputWindows(GdkDisplay* display, bool layer_shell, OutputWindowsListener& listener)
      : display_(display), layer_shell_(layer_shell), listener_(listener) {}
  ~OutputWindows();
  OutputWindows(const OutputWindows&) = delete;
  OutputWindows& operator=(const OutputWindows&) = delete;

  bool layer_shell() const { return layer_shell_; }
  // Makes the window for `monitor` (not shown yet) and returns it.
  OutputWindow& Add(GdkMonitor* monitor);
  // Shows every window made so far, then looks for the keyboard a second later.
  void ShowAll();
  // Shows one window (an output added while the saver runs).
  void Show(OutputWindow& w);
  // Takes down the window of `monitor`; false when it has none.
  bool Remove(GdkMonitor* monitor);
  // The window of `monitor`, null when it has none.
  OutputWindow* Of(GdkMonitor* monitor);
  std::vector<OutputWindow>& all() { return windows_; }
  // Hides the cursor over every window (or shows it again).
  void HideCursor(bool hide);

 private:
  void ApplyCursor(const OutputWindow& w);
  static gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data);
  static gboolean OnEvent(GtkWidget* widget, GdkEvent* event, gpointer data);
  static gboolean OnDelete(GtkWidget* widget, GdkEvent* event, gpointer data);
  static void OnMonitorChanged(GdkMonitor* monitor, GParamSpec* spec, gpointer data);
  static gboolean OnKeyboardCheck(gpointer data);

  GdkDisplay* display_;
  const bool layer_shell_;
  OutputWindowsListener& listener_;
  std::vector<OutputWindow> windows_;
  bool cursor_hidden_ = false;
  guint keyboard_check_ = 0;  // the look for the keyboard a second after showing, until then
};

}  // namespace vorn::wayland
