/* wl_pointer_probe: moves and clicks a virtual pointer on a wlroots compositor, for tests on
 * headless seats, which have no pointer of their own.
 *
 *   wl_pointer_probe [-v] [--settle MS] [--step MS] [--extent W H] COMMAND...
 *     move DX DY [STEPS]  relative motion, split into STEPS equal events (default 1)
 *     moveto X Y          absolute motion to X, Y of the extent (--extent, in layout pixels)
 *     click [BUTTON]      press and release; BUTTON is left, right, middle or a code
 *     press [BUTTON]      press only
 *     release [BUTTON]    release only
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

/* Linux input event codes of the mouse buttons (linux/input-event-codes.h). */
enum { kBtnLeft = 0x110, kBtnRight = 0x111, kBtnMiddle = 0x112 };

struct probe {
  struct wl_display* display;
  struct wl_seat* seat;
  struct zwlr_virtual_pointer_manager_v1* manager;
  struct zwlr_virtual_pointer_v1* pointer;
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
  zwlr_virtual_pointer_v1_frame(p->pointer);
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
    zwlr_virtual_pointer_v1_motion(p->pointer, now_ms(), wl_fixed_from_int((int)(to_x - done_x)),
                                   wl_fixed_from_int((int)(to_y - done_y)));
    done_x = to_x;
    done_y = to_y;
    if (!send_frame(p)) return false;
  }
  return true;
}

static bool do_moveto(struct probe* p, long x, long y) {
  before_event(p);
  zwlr_virtual_pointer_v1_motion_absolute(p->pointer, now_ms(), (uint32_t)x, (uint32_t)y,
                                          p->extent_w, p->extent_h);
  return send_frame(p);
}

static bool do_button(struct probe* p, uint32_t button, bool press, bool release) {
  if (press) {
    before_event(p);
    zwlr_virtual_pointer_v1_button(p->pointer, now_ms(), button, WL_POINTER_BUTTON_STATE_PRESSED);
    if (!send_frame(p)) return false;
  }
  if (release) {
    before_event(p);
    zwlr_virtual_pointer_v1_button(p->pointer, now_ms(), button,
                                   WL_POINTER_BUTTON_STATE_RELEASED);
    if (!send_frame(p)) return false;
  }
  return true;
}

static int usage(const char* why) {
  fprintf(stderr,
          "wl_pointer_probe: %s\n"
          "usage: wl_pointer_probe [-v] [--settle MS] [--step MS] [--extent W H] COMMAND...\n"
          "  move DX DY [STEPS] | moveto X Y | click [BUTTON] | press [BUTTON] |\n"
          "  release [BUTTON] | wait MS      (BUTTON: left, right, middle or a code)\n",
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
  if (!p.manager) {
    fprintf(stderr, "wl_pointer_probe: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
    wl_display_disconnect(p.display);
    return 1;
  }
  p.pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(p.manager, p.seat);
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
  zwlr_virtual_pointer_v1_destroy(p.pointer);
  zwlr_virtual_pointer_manager_v1_destroy(p.manager);
  if (p.seat) wl_seat_destroy(p.seat);
  wl_registry_destroy(registry);
  wl_display_flush(p.display);
  wl_display_disconnect(p.display);
  return status;
}
