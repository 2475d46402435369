/* wl_fake_input: input for KWin's headless seat, which has no devices, through KWin's
 * fake-input protocol (org_kde_kwin_fake_input, which KWin offers to any client when it runs
 * with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1).
 *
 *   wl_fake_input COMMAND...     each one of:
 *     key CODE       press and release a key (Linux key code: 1 Escape, 30 a)
 *     move DX DY     move the pointer by DX, DY
 *     moveto X Y     put the pointer at X, Y of the layout
 *     click          press and release the left button
 *     wait MS        wait MS milliseconds
 *
 * The commands are sent in order, each flushed and answered by the compositor before the next,
 * so that none of them are merged. Exit code 0 when all were sent, 1 without the protocol, 2
 * for a bad command. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

#define BTN_LEFT 0x110

static struct org_kde_kwin_fake_input* fake;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 4)
    fake = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 4);
}
static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static void pause_ms(long ms) {
  struct timespec t = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&t, NULL);
}

static int number(const char* text, long* value) {
  char* end;
  *value = strtol(text, &end, 10);
  return end != text && *end == '\0';
}

int main(int argc, char** argv) {
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "wl_fake_input: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  wl_display_roundtrip(display);
  if (!fake) {
    fprintf(stderr, "wl_fake_input: the compositor offers no org_kde_kwin_fake_input 4\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake, "vorn tests", "input for end-to-end tests");
  for (int i = 1; i < argc; i++) {
    long a = 0, b = 0;
    if (strcmp(argv[i], "key") == 0 && i + 1 < argc && number(argv[i + 1], &a)) {
      org_kde_kwin_fake_input_keyboard_key(fake, (uint32_t)a, 1);
      org_kde_kwin_fake_input_keyboard_key(fake, (uint32_t)a, 0);
      i += 1;
    } else if ((strcmp(argv[i], "move") == 0 || strcmp(argv[i], "moveto") == 0) && i + 2 < argc &&
               number(argv[i + 1], &a) && number(argv[i + 2], &b)) {
      if (argv[i][4] == 't')
        org_kde_kwin_fake_input_pointer_motion_absolute(fake, wl_fixed_from_int(a),
                                                        wl_fixed_from_int(b));
      else
        org_kde_kwin_fake_input_pointer_motion(fake, wl_fixed_from_int(a), wl_fixed_from_int(b));
      i += 2;
    } else if (strcmp(argv[i], "click") == 0) {
      org_kde_kwin_fake_input_button(fake, BTN_LEFT, 1);
      org_kde_kwin_fake_input_button(fake, BTN_LEFT, 0);
    } else if (strcmp(argv[i], "wait") == 0 && i + 1 < argc && number(argv[i + 1], &a)) {
      pause_ms(a);
      i += 1;
    } else {
      fprintf(stderr, "wl_fake_input: cannot read '%s'\n", argv[i]);
      return 2;
    }
    if (wl_display_roundtrip(display) < 0) {
      fprintf(stderr, "wl_fake_input: the compositor went away\n");
      return 1;
    }
  }
  wl_display_disconnect(display);
  return 0;
}
