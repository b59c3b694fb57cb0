/* The hand on KWin: its fake input (org_kde_kwin_fake_input), in the compositor's global
 * coordinates. KWin hands this global only to the clients it lets use it. */
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client.h"
#include "probe_hand.h"

static struct org_kde_kwin_fake_input* input;

int hand_bind(struct wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) != 0 || version < 3) return 0;
  /* Version 3 brought absolute motion. */
  input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
  return 1;
}

int hand_found(void) {
  return input != NULL;
}

const char* hand_protocol(void) {
  return org_kde_kwin_fake_input_interface.name;
}

void hand_start(struct wl_seat* seat, int screen_width, int screen_height) {
  (void)seat;
  (void)screen_width;
  (void)screen_height;
  org_kde_kwin_fake_input_authenticate(input, "PKTN pointer probe",
                                       "the end-to-end tests play the game");
}

void hand_move(int x, int y) {
  org_kde_kwin_fake_input_pointer_motion_absolute(input, wl_fixed_from_int(x),
                                                  wl_fixed_from_int(y));
}

void hand_button(unsigned code, int pressed) {
  org_kde_kwin_fake_input_button(
      input, code, pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
}

/* KWin handles each request as it comes. */
void hand_frame(void) {}
