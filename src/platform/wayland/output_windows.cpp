#include "platform/wayland/output_windows.h"

#include <gtk-layer-shell/gtk-layer-shell.h>

#include <algorithm>
#include <cstdio>

namespace vorn::wayland {
namespace {

// Without the layer shell (GNOME), the shell's Activities overview would show the saver's
// windows only as thumbnails, with the keys going to its search: it is closed first. Asked
// of GNOME Shell on the session bus, and of no one where it does not run.
void CloseGnomeOverview() {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (bus == nullptr) return;
  g_dbus_connection_call(
      bus, "org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties", "Set",
      g_variant_new("(ssv)", "org.gnome.Shell", "OverviewActive", g_variant_new_boolean(FALSE)),
      nullptr, G_DBUS_CALL_FLAGS_NO_AUTO_START, 1000, nullptr, nullptr, nullptr);
  g_object_unref(bus);
}

}  // namespace

OutputWindows::~OutputWindows() {
  if (keyboard_check_ != 0) g_source_remove(keyboard_check_);
  for (OutputWindow& w : windows_) {
    g_signal_handlers_disconnect_by_data(w.monitor, this);
    gtk_widget_destroy(w.window);
  }
  windows_.clear();
  gdk_display_flush(display_);
}

OutputWindow& OutputWindows::Add(GdkMonitor* monitor) {
  OutputWindow w;
  w.monitor = monitor;
  GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  w.window = GTK_WIDGET(window);
  gtk_window_set_title(window, "Vorn");
  gtk_window_set_decorated(window, FALSE);
  GdkRectangle geometry{};
  gdk_monitor_get_geometry(monitor, &geometry);
  gtk_window_set_default_size(window, geometry.width, geometry.height);
  if (layer_shell_) {
    gtk_layer_init_for_window(window);
    gtk_layer_set_namespace(window, "vorn");
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_OVERLAY);
    gtk_layer_set_monitor(window, monitor);
    for (int edge = 0; edge < GTK_LAYER_SHELL_EDGE_ENTRY_NUMBER; ++edge) {
      gtk_layer_set_anchor(window, static_cast<GtkLayerShellEdge>(edge), TRUE);
    }
    gtk_layer_set_exclusive_zone(window, -1);
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  }
  w.area = gtk_drawing_area_new();
  gtk_container_add(GTK_CONTAINER(window), w.area);
  gtk_widget_set_app_paintable(w.window, TRUE);
  // Every kind of input the seat may bring, as on X11, where the wheel comes as buttons and
  // touch and tablets as the core pointer: keys, buttons, motion, the wheel and smooth
  // (touchpad) scrolling, touch, and a tablet's pen (GDK brings it as buttons and motion)
  // and pad.
  gtk_widget_add_events(w.window, GDK_KEY_PRESS_MASK | GDK_BUTTON_PRESS_MASK |
                                      GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                      GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK | GDK_TOUCH_MASK |
                                      GDK_TABLET_PAD_MASK);
  g_signal_connect(w.area, "draw", G_CALLBACK(OnDraw), this);
  g_signal_connect(w.window, "event", G_CALLBACK(OnEvent), this);
  g_signal_connect(w.window, "delete-event", G_CALLBACK(OnDelete), this);
  g_signal_connect(monitor, "notify::geometry", G_CALLBACK(OnMonitorChanged), this);
  g_signal_connect(monitor, "notify::scale-factor", G_CALLBACK(OnMonitorChanged), this);
  windows_.push_back(w);
  return windows_.back();
}

void OutputWindows::ShowAll() {
  if (!layer_shell_) CloseGnomeOverview();
  for (OutputWindow& w : windows_) Show(w);
  if (!layer_shell_) keyboard_check_ = g_timeout_add(1000, &OutputWindows::OnKeyboardCheck, this);
}

void OutputWindows::Show(OutputWindow& w) {
  if (!layer_shell_) {
    GdkScreen* screen = gdk_display_get_default_screen(display_);
    int index = 0;
    for (int i = 0; i < gdk_display_get_n_monitors(display_); ++i) {
      if (gdk_display_get_monitor(display_, i) == w.monitor) index = i;
    }
    gtk_window_fullscreen_on_monitor(GTK_WINDOW(w.window), screen, index);
  }
  gtk_widget_show_all(w.window);
  // Raised and given the keyboard, with the activation token the saver was started with
  // (main hands it to GDK): a compositor without the layer shell treats a window that maps
  // unasked, while another one has the focus, as one to show only as a notice.
  if (!layer_shell_) gtk_window_present(GTK_WINDOW(w.window));
  ApplyCursor(w);
}

bool OutputWindows::Remove(GdkMonitor* monitor) {
  const auto it = std::find_if(windows_.begin(), windows_.end(),
                               [&](const OutputWindow& w) { return w.monitor == monitor; });
  if (it == windows_.end()) return false;
  g_signal_handlers_disconnect_by_data(monitor, this);
  gtk_widget_destroy(it->window);
  windows_.erase(it);
  return true;
}

OutputWindow* OutputWindows::Of(GdkMonitor* monitor) {
  for (OutputWindow& w : windows_) {
    if (w.monitor == monitor) return &w;
  }
  return nullptr;
}

void OutputWindows::HideCursor(bool hide) {
  cursor_hidden_ = hide;
  for (const OutputWindow& w : windows_) ApplyCursor(w);
}

void OutputWindows::ApplyCursor(const OutputWindow& w) {
  GdkWindow* window = gtk_widget_get_window(w.window);
  if (window == nullptr) return;
  GdkCursor* cursor =
      cursor_hidden_ ? gdk_cursor_new_for_display(display_, GDK_BLANK_CURSOR) : nullptr;
  gdk_window_set_cursor(window, cursor);
  if (cursor != nullptr) g_object_unref(cursor);
}

gboolean OutputWindows::OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  static_cast<OutputWindows*>(data)->listener_.Paint(widget, cr);
  return TRUE;
}

gboolean OutputWindows::OnEvent(GtkWidget*, GdkEvent* event, gpointer data) {
  return static_cast<OutputWindows*>(data)->listener_.Input(*event) ? TRUE : FALSE;
}

gboolean OutputWindows::OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* self = static_cast<OutputWindows*>(data);
  // A layer surface is closed by the compositor when its output goes, which the monitor's
  // removal handles; a full-screen window closed by the compositor ends the saver.
  if (!self->layer_shell_) self->listener_.Closed();
  return TRUE;
}

void OutputWindows::OnMonitorChanged(GdkMonitor* monitor, GParamSpec*, gpointer data) {
  static_cast<OutputWindows*>(data)->listener_.MonitorChanged(monitor);
}

gboolean OutputWindows::OnKeyboardCheck(gpointer data) {
  auto* self = static_cast<OutputWindows*>(data);
  self->keyboard_check_ = 0;
  for (const OutputWindow& w : self->windows_) {
    if (gtk_window_is_active(GTK_WINDOW(w.window))) return G_SOURCE_REMOVE;
  }
  std::fprintf(stderr,
               "vorn-wayland: the compositor has not given the saver the keyboard; keys go to "
               "another window until it does\n");
  return G_SOURCE_REMOVE;
}

}  // namespace vorn::wayland
