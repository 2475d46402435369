/* wl_input_fixture: a GTK 3 client shaped like a full-screen saver on Wayland, used to check
 * the test harness itself (keys, virtual pointer, screenshots) and as a stand-in client for
 * measurements.
 *
 *   wl_input_fixture [--animate FPS] [--window] [--inhibit-idle]
 *
 * One window per monitor: an overlay layer-shell surface anchored to all edges, exclusive
 * zone -1 and exclusive keyboard where the compositor offers the layer shell, else a
 * full-screen window on that monitor. Each window is painted a flat grey. Every input event
 * it receives is printed on stdout, one line each, as soon as it arrives:
 *
 *   ready layer-shell|fullscreen MONITORS   once every window has been drawn
 *   enter X Y | motion X Y                  pointer, in the window's logical pixels
 *   button CODE press|release               CODE as in linux/input-event-codes.h
 *   key NAME                                 a key press, by its GDK name
 *
 * --animate FPS repaints the first window whole, in a colour that changes, FPS times a
 * second: the cost of a client that redraws everything on every frame. --window makes one
 * ordinary application window instead (maximised on the first monitor, never a layer
 * surface): the window a user works in when the saver starts. --inhibit-idle holds an idle
 * inhibitor (zwp_idle_inhibitor_v1) on the first window, as a video player does; "inhibiting"
 * is printed once it is asked for. */
#include <gdk/gdk.h>
#include <gdk/gdkwayland.h>
#include <gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#ifdef WL_FIXTURE_IDLE_INHIBIT
#include "idle-inhibit-unstable-v1-client-protocol.h"

static struct zwp_idle_inhibit_manager_v1* inhibit_manager;
static void inhibit_global(void* data, struct wl_registry* registry, uint32_t name,
                           const char* interface, uint32_t version) {
  (void)data, (void)version;
  if (strcmp(interface, zwp_idle_inhibit_manager_v1_interface.name) == 0)
    inhibit_manager = wl_registry_bind(registry, name, &zwp_idle_inhibit_manager_v1_interface, 1);
}
static void inhibit_global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener inhibit_listener = {inhibit_global,
                                                             inhibit_global_remove};

/* Holds the session awake while `window` shows; FALSE when the compositor cannot. */
static gboolean inhibit_idle(GtkWidget* window) {
  struct wl_display* display = gdk_wayland_display_get_wl_display(gdk_display_get_default());
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &inhibit_listener, NULL);
  wl_display_roundtrip(display);
  if (!inhibit_manager) return FALSE;
  struct wl_surface* surface = gdk_wayland_window_get_wl_surface(gtk_widget_get_window(window));
  zwp_idle_inhibit_manager_v1_create_inhibitor(inhibit_manager, surface);
  wl_display_flush(display);
  return TRUE;
}
#else
static gboolean inhibit_idle(GtkWidget* window) {
  (void)window;
  return FALSE;
}
#endif

static int windows_left_to_draw;
static gboolean plain_window;
static gboolean hold_idle;
static guint frame_counter;

static gboolean on_draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  gboolean* drawn = data;
  double level = 0.5;
  if (g_object_get_data(G_OBJECT(widget), "animated"))
    level = (double)(frame_counter % 64) / 128.0 + 0.25;
  cairo_set_source_rgb(cr, level, level, level);
  cairo_paint(cr);
  if (!*drawn) {
    *drawn = TRUE;
    if (--windows_left_to_draw == 0) {
      printf("ready %s %d\n",
             plain_window               ? "window"
             : gtk_layer_is_supported() ? "layer-shell"
                                        : "fullscreen",
             gdk_display_get_n_monitors(gdk_display_get_default()));
    }
  }
  return TRUE;
}

static gboolean on_motion(GtkWidget* widget, GdkEventMotion* event, gpointer data) {
  printf("motion %.0f %.0f\n", event->x, event->y);
  return TRUE;
}

static gboolean on_crossing(GtkWidget* widget, GdkEventCrossing* event, gpointer data) {
  if (event->type == GDK_ENTER_NOTIFY) printf("enter %.0f %.0f\n", event->x, event->y);
  return TRUE;
}

static gboolean on_button(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  /* GDK numbers the buttons 1, 2, 3 (left, middle, right); print the kernel's codes. */
  static const unsigned codes[] = {0, 0x110, 0x112, 0x111};
  unsigned code = event->button < 4 ? codes[event->button] : 0x110 + event->button;
  if (event->type == GDK_BUTTON_PRESS || event->type == GDK_BUTTON_RELEASE)
    printf("button %u %s\n", code, event->type == GDK_BUTTON_PRESS ? "press" : "release");
  return TRUE;
}

/* With --token, the key T asks the compositor for an activation token, as a launcher does for
 * the program it starts, and prints it. */
static gboolean print_token;

static gboolean on_key(GtkWidget* widget, GdkEventKey* event, gpointer data) {
  const char* name = gdk_keyval_name(event->keyval);
  printf("key %s\n", name ? name : "?");
  if (print_token && event->keyval == GDK_KEY_t) {
    GdkAppLaunchContext* context = gdk_display_get_app_launch_context(gtk_widget_get_display(widget));
    GAppInfo* info =
        g_app_info_create_from_commandline("true", "wl_input_fixture", G_APP_INFO_CREATE_NONE, NULL);
    char* token = g_app_launch_context_get_startup_notify_id(G_APP_LAUNCH_CONTEXT(context), info, NULL);
    printf("token %s\n", token ? token : "");
    g_free(token);
    if (info) g_object_unref(info);
    g_object_unref(context);
  }
  return TRUE;
}

static gboolean on_tick(gpointer data) {
  frame_counter++;
  gtk_widget_queue_draw(GTK_WIDGET(data));
  return G_SOURCE_CONTINUE;
}

static GtkWidget* window_for(GdkMonitor* monitor, gboolean* drawn) {
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  if (plain_window) {
    gtk_window_set_title(GTK_WINDOW(win), "wl_input_fixture");
    gtk_window_set_default_size(GTK_WINDOW(win), 640, 480);
    gtk_window_maximize(GTK_WINDOW(win));
  } else if (gtk_layer_is_supported()) {
    GtkWindow* w = GTK_WINDOW(win);
    gtk_layer_init_for_window(w);
    gtk_layer_set_layer(w, GTK_LAYER_SHELL_LAYER_OVERLAY);
    gtk_layer_set_monitor(w, monitor);
    for (int e = 0; e < GTK_LAYER_SHELL_EDGE_ENTRY_NUMBER; e++) gtk_layer_set_anchor(w, e, TRUE);
    gtk_layer_set_exclusive_zone(w, -1);
    gtk_layer_set_keyboard_mode(w, GTK_LAYER_SHELL_KEYBOARD_MODE_EXCLUSIVE);
  } else {
    GdkRectangle area;
    gdk_monitor_get_geometry(monitor, &area);
    gtk_window_set_default_size(GTK_WINDOW(win), area.width, area.height);
    gtk_window_set_decorated(GTK_WINDOW(win), FALSE);
  }
  gtk_widget_set_app_paintable(win, TRUE);
  gtk_widget_add_events(win, GDK_POINTER_MOTION_MASK | GDK_BUTTON_PRESS_MASK |
                                 GDK_BUTTON_RELEASE_MASK | GDK_KEY_PRESS_MASK |
                                 GDK_ENTER_NOTIFY_MASK);
  g_signal_connect(win, "draw", G_CALLBACK(on_draw), drawn);
  g_signal_connect(win, "motion-notify-event", G_CALLBACK(on_motion), NULL);
  g_signal_connect(win, "enter-notify-event", G_CALLBACK(on_crossing), NULL);
  g_signal_connect(win, "button-press-event", G_CALLBACK(on_button), NULL);
  g_signal_connect(win, "button-release-event", G_CALLBACK(on_button), NULL);
  g_signal_connect(win, "key-press-event", G_CALLBACK(on_key), NULL);
  g_signal_connect(win, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  return win;
}

int main(int argc, char** argv) {
  int fps = 0;
  for (int i = 1; i < argc; i++) {
    if (strcmp(argv[i], "--animate") == 0 && i + 1 < argc) {
      fps = atoi(argv[++i]);
      if (fps < 1 || fps > 240) {
        fprintf(stderr, "wl_input_fixture: --animate needs 1 to 240 frames a second\n");
        return 2;
      }
    } else if (strcmp(argv[i], "--window") == 0) {
      plain_window = TRUE;
    } else if (strcmp(argv[i], "--inhibit-idle") == 0) {
      hold_idle = TRUE;
    } else if (strcmp(argv[i], "--token") == 0) {
      print_token = TRUE;
    } else {
      fprintf(stderr,
              "usage: wl_input_fixture [--animate FPS] [--window] [--inhibit-idle] [--token]\n");
      return 2;
    }
  }
  setvbuf(stdout, NULL, _IOLBF, 0);
  gdk_set_allowed_backends("wayland");
  if (!gtk_init_check(&argc, &argv)) {
    fprintf(stderr, "wl_input_fixture: no Wayland display\n");
    return 1;
  }
  GdkDisplay* display = gdk_display_get_default();
  int monitors = gdk_display_get_n_monitors(display);
  if (monitors < 1) {
    fprintf(stderr, "wl_input_fixture: the compositor lists no output\n");
    return 1;
  }
  if (plain_window) monitors = 1;
  gboolean* drawn = g_new0(gboolean, monitors);
  windows_left_to_draw = monitors;
  GtkWidget* first = NULL;
  for (int m = 0; m < monitors; m++) {
    GtkWidget* win = window_for(gdk_display_get_monitor(display, m), &drawn[m]);
    if (!plain_window && !gtk_layer_is_supported())
      gtk_window_fullscreen_on_monitor(GTK_WINDOW(win), gdk_display_get_default_screen(display),
                                       m);
    gtk_widget_show_all(win);
    if (!first) first = win;
  }
  if (hold_idle) {
    if (!inhibit_idle(first)) {
      fprintf(stderr, "wl_input_fixture: the compositor offers no idle inhibitor\n");
      return 1;
    }
    printf("inhibiting\n");
  }
  if (fps) {
    g_object_set_data(G_OBJECT(first), "animated", GINT_TO_POINTER(1));
    g_timeout_add(1000 / fps, on_tick, first);
  }
  gtk_main();
  g_free(drawn);
  return 0;
}
