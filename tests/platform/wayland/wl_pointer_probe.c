/* wl_pointer_probe: moves, clicks and scrolls a virtual pointer and touches a virtual touch
 * screen, for tests on headless seats, which have no input devices of their own. It speaks
 * the wlroots virtual pointer (Sway) and, where that is missing, KWin's fake input (KWin
 * offers it when started with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
 *
 *   wl_pointer_probe [-v] [--settle MS] [--step MS] [--extent W H] COMMAND...
 *     move DX DY [STEPS]  relative motion, split into STEPS equal events (default 1)
 *     moveto X Y          absolute motion to X, Y of the extent (--extent, in layout pixels)
 *     click [BUTTON]      press and release; BUTTON is left, right, middle or a code
 *     press [BUTTON]      press only
 *     release [BUTTON]    release only
 *     wheel [up|down]     one step of a mouse wheel (default down)
 *     scroll DX DY [STEPS] smooth scrolling as a touchpad's fingers bring it, split into
 *                         STEPS events, then the fingers' lift (KWin: the motion only)
 *     touch X Y           a tap on a touch screen at X, Y (layout pixels; KWin only)
 *     wait MS             pause
 *
 * Each event is followed by a frame event and sent at once. A client learns of a new pointer
 * only when the seat announces it and binds its wl_pointer after that, so events sent right
 * after the virtual pointer is created reach nobody: the probe waits --settle milliseconds
 * (default 1000) after creating it before the first event. Between events it waits --step
 * milliseconds (default 20). With -v it prints "done COMMAND" on stdout once a command's
 * events have been sent, so that a test can act between commands. Exit status: 0 when every event was sent and the compositor
 * answered a final round trip, 1 when the compositor lacks the virtual pointer or the
 * connection fails, 2 for a bad command line. */
#define _POSIX_C_SOURCE 200809L

#include <errno.h>
#include <limits.h>
#include <stdbool.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#ifdef WL_PROBE_FAKE_INPUT
#include "fake-input-client-protocol.h"
#endif

/* Linux input event codes of the mouse buttons (linux/input-event-codes.h). */
enum { kBtnLeft = 0x110, kBtnRight = 0x111, kBtnMiddle = 0x112 };

struct probe {
  struct wl_display* display;
  struct wl_seat* seat;
  struct zwlr_virtual_pointer_manager_v1* manager;
  struct zwlr_virtual_pointer_v1* pointer;
#ifdef WL_PROBE_FAKE_INPUT
  struct org_kde_kwin_fake_input* fake; /* used when there is no virtual pointer */
#endif
  int settle_ms;
  int step_ms;
  uint32_t extent_w, extent_h;
  bool sent_any;
  bool verbose;
};

static void on_global(void* data, struct wl_registry* registry, uint32_t name,
                      const char* interface, uint32_t version) {
  struct probe* p = data;
  if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0 && !p->manager) {
    p->manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
#ifdef WL_PROBE_FAKE_INPUT
  } else if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && !p->fake) {
    p->fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface,
                               version < 4 ? version : 4);
#endif
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && !p->seat) {
    p->seat = wl_registry_bind(registry, name, &wl_seat_interface, 1);
  }
}

static void on_global_remove(void* data, struct wl_registry* registry, uint32_t name) {}

static const struct wl_registry_listener registry_listener = {on_global, on_global_remove};

static void sleep_ms(int ms) {
  if (ms <= 0) return;
  struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
  while (nanosleep(&t, &t) == -1 && errno == EINTR) {
  }
}

static uint32_t now_ms(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return (uint32_t)(t.tv_sec * 1000 + t.tv_nsec / 1000000);
}

static bool parse_int(const char* text, long min, long max, long* out) {
  if (!text || !*text) return false;
  char* end = NULL;
  errno = 0;
  long v = strtol(text, &end, 0);
  if (errno || *end || v < min || v > max) return false;
  *out = v;
  return true;
}

static bool parse_button(const char* text, uint32_t* out) {
  if (!text || strcmp(text, "left") == 0) {
    *out = kBtnLeft;
  } else if (strcmp(text, "right") == 0) {
    *out = kBtnRight;
  } else if (strcmp(text, "middle") == 0) {
    *out = kBtnMiddle;
  } else {
    long code;
    if (!parse_int(text, 0, 0xffff, &code)) return false;
    *out = (uint32_t)code;
  }
  return true;
}

/* Sends what is queued; the first event waits for clients to have bound the new pointer. */
static bool send_frame(struct probe* p) {
  if (p->pointer) zwlr_virtual_pointer_v1_frame(p->pointer);
  p->sent_any = true;
  if (wl_display_flush(p->display) < 0) {
    fprintf(stderr, "wl_pointer_probe: lost the compositor: %s\n", strerror(errno));
    return false;
  }
  sleep_ms(p->step_ms);
  return true;
}

static void before_event(struct probe* p) {
  if (!p->sent_any) sleep_ms(p->settle_ms);
}

static bool do_move(struct probe* p, long dx, long dy, long steps) {
  /* Whole pixels per step, the remainder spread so that the total is exact. */
  long done_x = 0, done_y = 0;
  for (long i = 1; i <= steps; i++) {
    long to_x = dx * i / steps, to_y = dy * i / steps;
    before_event(p);
    wl_fixed_t mx = wl_fixed_from_int((int)(to_x - done_x));
    wl_fixed_t my = wl_fixed_from_int((int)(to_y - done_y));
    if (p->pointer) zwlr_virtual_pointer_v1_motion(p->pointer, now_ms(), mx, my);
#ifdef WL_PROBE_FAKE_INPUT
    else org_kde_kwin_fake_input_pointer_motion(p->fake, mx, my);
#endif
    done_x = to_x;
    done_y = to_y;
    if (!send_frame(p)) return false;
  }
  return true;
}

static bool do_moveto(struct probe* p, long x, long y) {
  before_event(p);
  if (p->pointer)
    zwlr_virtual_pointer_v1_motion_absolute(p->pointer, now_ms(), (uint32_t)x, (uint32_t)y,
                                            p->extent_w, p->extent_h);
#ifdef WL_PROBE_FAKE_INPUT
  else
    org_kde_kwin_fake_input_pointer_motion_absolute(p->fake, wl_fixed_from_int((int)x),
                                                    wl_fixed_from_int((int)y));
#endif
  return send_frame(p);
}

static void send_button(struct probe* p, uint32_t button, uint32_t state) {
  if (p->pointer) zwlr_virtual_pointer_v1_button(p->pointer, now_ms(), button, state);
#ifdef WL_PROBE_FAKE_INPUT
  else org_kde_kwin_fake_input_button(p->fake, button, state);
#endif
}

static bool do_button(struct probe* p, uint32_t button, bool press, bool release) {
  if (press) {
    before_event(p);
    send_button(p, button, WL_POINTER_BUTTON_STATE_PRESSED);
    if (!send_frame(p)) return false;
  }
  if (release) {
    before_event(p);
    send_button(p, button, WL_POINTER_BUTTON_STATE_RELEASED);
    if (!send_frame(p)) return false;
  }
  return true;
}

/* One step of a wheel: 15 units of vertical scrolling, as libinput reports a detent. */
static bool do_wheel(struct probe* p, int direction) {
  before_event(p);
  const wl_fixed_t value = wl_fixed_from_int(15 * direction);
  if (p->pointer) {
    zwlr_virtual_pointer_v1_axis_source(p->pointer, WL_POINTER_AXIS_SOURCE_WHEEL);
    zwlr_virtual_pointer_v1_axis_discrete(p->pointer, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL,
                                          value, direction);
  }
#ifdef WL_PROBE_FAKE_INPUT
  else org_kde_kwin_fake_input_axis(p->fake, WL_POINTER_AXIS_VERTICAL_SCROLL, value);
#endif
  return send_frame(p);
}

/* Fingers on a touchpad: continuous scrolling in `steps` events, then the lift (axis_stop). */
static bool do_scroll(struct probe* p, long dx, long dy, long steps) {
  for (long i = 0; i < steps; i++) {
    before_event(p);
    const wl_fixed_t sx = wl_fixed_from_double((double)dx / steps);
    const wl_fixed_t sy = wl_fixed_from_double((double)dy / steps);
    if (p->pointer) {
      zwlr_virtual_pointer_v1_axis_source(p->pointer, WL_POINTER_AXIS_SOURCE_FINGER);
      if (dx) zwlr_virtual_pointer_v1_axis(p->pointer, now_ms(), WL_POINTER_AXIS_HORIZONTAL_SCROLL, sx);
      if (dy) zwlr_virtual_pointer_v1_axis(p->pointer, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL, sy);
    }
#ifdef WL_PROBE_FAKE_INPUT
    else {
      if (dx) org_kde_kwin_fake_input_axis(p->fake, WL_POINTER_AXIS_HORIZONTAL_SCROLL, sx);
      if (dy) org_kde_kwin_fake_input_axis(p->fake, WL_POINTER_AXIS_VERTICAL_SCROLL, sy);
    }
#endif
    if (!send_frame(p)) return false;
  }
  if (p->pointer) {
    zwlr_virtual_pointer_v1_axis_source(p->pointer, WL_POINTER_AXIS_SOURCE_FINGER);
    if (dx) zwlr_virtual_pointer_v1_axis_stop(p->pointer, now_ms(), WL_POINTER_AXIS_HORIZONTAL_SCROLL);
    if (dy) zwlr_virtual_pointer_v1_axis_stop(p->pointer, now_ms(), WL_POINTER_AXIS_VERTICAL_SCROLL);
    return send_frame(p);
  }
  return true;
}

/* A tap: one finger down at x, y and up again. */
static bool do_touch(struct probe* p, long x, long y) {
#ifdef WL_PROBE_FAKE_INPUT
  if (p->fake) {
    before_event(p);
    org_kde_kwin_fake_input_touch_down(p->fake, 1, wl_fixed_from_int((int)x),
                                       wl_fixed_from_int((int)y));
    org_kde_kwin_fake_input_touch_frame(p->fake);
    if (!send_frame(p)) return false;
    org_kde_kwin_fake_input_touch_up(p->fake, 1);
    org_kde_kwin_fake_input_touch_frame(p->fake);
    return send_frame(p);
  }
#endif
  (void)x;
  (void)y;
  fprintf(stderr, "wl_pointer_probe: touch needs KWin's fake input\n");
  return false;
}

static int usage(const char* why) {
  fprintf(stderr,
          "wl_pointer_probe: %s\n"
          "usage: wl_pointer_probe [-v] [--settle MS] [--step MS] [--extent W H] COMMAND...\n"
          "  move DX DY [STEPS] | moveto X Y | click [BUTTON] | press [BUTTON] |\n"
          "  release [BUTTON] | wheel [up|down] | scroll DX DY [STEPS] | touch X Y |\n"
          "  wait MS      (BUTTON: left, right, middle or a code)\n",
          why);
  return 2;
}

/* Checks the whole command line before anything is sent, so a typo sends nothing. */
static int run(struct probe* p, int argc, char** argv, bool dry) {
  for (int i = 0; i < argc;) {
    const char* cmd = argv[i++];
    long a, b, c = 1;
    uint32_t button;
    if (strcmp(cmd, "move") == 0) {
      if (i + 2 > argc || !parse_int(argv[i], -100000, 100000, &a) ||
          !parse_int(argv[i + 1], -100000, 100000, &b))
        return usage("move needs DX DY");
      i += 2;
      if (i < argc && parse_int(argv[i], 1, 10000, &c)) i++;
      if (!dry && !do_move(p, a, b, c)) return 1;
    } else if (strcmp(cmd, "moveto") == 0) {
      if (i + 2 > argc || !parse_int(argv[i], 0, UINT32_MAX, &a) ||
          !parse_int(argv[i + 1], 0, UINT32_MAX, &b))
        return usage("moveto needs X Y");
      i += 2;
      if (p->extent_w == 0 || p->extent_h == 0) return usage("moveto needs --extent W H");
      if ((uint32_t)a > p->extent_w || (uint32_t)b > p->extent_h)
        return usage("moveto lies outside the extent");
      if (!dry && !do_moveto(p, a, b)) return 1;
    } else if (strcmp(cmd, "click") == 0 || strcmp(cmd, "press") == 0 ||
               strcmp(cmd, "release") == 0) {
      const char* arg = i < argc ? argv[i] : NULL;
      bool has_button = arg && (strcmp(arg, "left") == 0 || strcmp(arg, "right") == 0 ||
                                strcmp(arg, "middle") == 0 || parse_int(arg, 0, 0xffff, &a));
      if (!parse_button(has_button ? arg : NULL, &button)) return usage("bad button");
      if (has_button) i++;
      bool press = cmd[0] != 'r', release = cmd[0] != 'p';
      if (!dry && !do_button(p, button, press, release)) return 1;
    } else if (strcmp(cmd, "wheel") == 0) {
      int direction = 1;
      if (i < argc && (strcmp(argv[i], "up") == 0 || strcmp(argv[i], "down") == 0)) {
        direction = strcmp(argv[i], "up") == 0 ? -1 : 1;
        i++;
      }
      if (!dry && !do_wheel(p, direction)) return 1;
    } else if (strcmp(cmd, "scroll") == 0) {
      if (i + 2 > argc || !parse_int(argv[i], -100000, 100000, &a) ||
          !parse_int(argv[i + 1], -100000, 100000, &b))
        return usage("scroll needs DX DY");
      i += 2;
      if (i < argc && parse_int(argv[i], 1, 10000, &c)) i++;
      if (!dry && !do_scroll(p, a, b, c)) return 1;
    } else if (strcmp(cmd, "touch") == 0) {
      if (i + 2 > argc || !parse_int(argv[i], 0, 100000, &a) ||
          !parse_int(argv[i + 1], 0, 100000, &b))
        return usage("touch needs X Y");
      i += 2;
      if (!dry && !do_touch(p, a, b)) return 1;
    } else if (strcmp(cmd, "wait") == 0) {
      if (i >= argc || !parse_int(argv[i], 0, 600000, &a)) return usage("wait needs MS");
      i++;
      if (!dry) sleep_ms((int)a);
    } else {
      return usage("unknown command");
    }
    if (!dry && p->verbose) {
      printf("done %s\n", cmd);
      fflush(stdout);
    }
  }
  return 0;
}

int main(int argc, char** argv) {
  struct probe p = {.settle_ms = 1000, .step_ms = 20};
  int i = 1;
  for (; i < argc && argv[i][0] == '-'; i++) {
    long a, b;
    if (strcmp(argv[i], "-v") == 0) {
      p.verbose = true;
    } else if (strcmp(argv[i], "--settle") == 0 && i + 1 < argc && parse_int(argv[i + 1], 0, 60000, &a)) {
      p.settle_ms = (int)a;
      i++;
    } else if (strcmp(argv[i], "--step") == 0 && i + 1 < argc &&
               parse_int(argv[i + 1], 0, 60000, &a)) {
      p.step_ms = (int)a;
      i++;
    } else if (strcmp(argv[i], "--extent") == 0 && i + 2 < argc &&
               parse_int(argv[i + 1], 1, UINT32_MAX, &a) &&
               parse_int(argv[i + 2], 1, UINT32_MAX, &b)) {
      p.extent_w = (uint32_t)a;
      p.extent_h = (uint32_t)b;
      i += 2;
    } else {
      return usage("bad option");
    }
  }
  if (i >= argc) return usage("no command");
  int status = run(&p, argc - i, argv + i, true);
  if (status != 0) return status;

  p.display = wl_display_connect(NULL);
  if (!p.display) {
    fprintf(stderr, "wl_pointer_probe: cannot connect to the compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(p.display);
  wl_registry_add_listener(registry, &registry_listener, &p);
  if (wl_display_roundtrip(p.display) < 0) {
    fprintf(stderr, "wl_pointer_probe: lost the compositor\n");
    return 1;
  }
  if (p.manager) {
    p.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(p.manager, p.seat);
#ifdef WL_PROBE_FAKE_INPUT
  } else if (p.fake) {
    org_kde_kwin_fake_input_authenticate(p.fake, "wl_pointer_probe", "end-to-end tests");
#endif
  } else {
    fprintf(stderr,
            "wl_pointer_probe: the compositor offers no zwlr_virtual_pointer_manager_v1"
#ifdef WL_PROBE_FAKE_INPUT
            " and no org_kde_kwin_fake_input"
#endif
            "\n");
    wl_display_disconnect(p.display);
    return 1;
  }
  if (wl_display_roundtrip(p.display) < 0) {
    fprintf(stderr, "wl_pointer_probe: the compositor refused the virtual pointer\n");
    return 1;
  }

  status = run(&p, argc - i, argv + i, false);
  /* The round trip returns once the compositor has handled every event sent. */
  if (status == 0 && wl_display_roundtrip(p.display) < 0) {
    fprintf(stderr, "wl_pointer_probe: lost the compositor\n");
    status = 1;
  }
  if (p.pointer) zwlr_virtual_pointer_v1_destroy(p.pointer);
  if (p.manager) zwlr_virtual_pointer_manager_v1_destroy(p.manager);
#ifdef WL_PROBE_FAKE_INPUT
  if (p.fake) org_kde_kwin_fake_input_destroy(p.fake);
#endif
  if (p.seat) wl_seat_destroy(p.seat);
  wl_registry_destroy(registry);
  wl_display_flush(p.display);
  wl_display_disconnect(p.display);
  return status;
}
