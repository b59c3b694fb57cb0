/* The hand on wlroots compositors: a virtual pointer (zwlr_virtual_pointer_v1). */
#include <string.h>
#include <wayland-client.h>

#include "probe_hand.h"
#include "wlr-virtual-pointer-client.h"

/* Carries out the hand's functions with one manager, bound while the registry is read, and one
   pointer that hand_start makes from it. hand_start must therefore follow a successful hand_bind
   and precede moves and presses. Those take effect as a group when hand_frame closes them. */
static struct zwlr_virtual_pointer_manager_v1* manager;
static struct zwlr_virtual_pointer_v1* pointer;
static uint32_t width, height;

int hand_bind(struct wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  (void)version;
  if (strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) != 0) return 0;
  manager = wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1);
  return 1;
}

int hand_found(void) {
  return manager != NULL;
}

const char* hand_protocol(void) {
  return zwlr_virtual_pointer_manager_v1_interface.name;
}

void hand_start(struct wl_seat* seat, int screen_width, int screen_height) {
  pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager, seat);
  width = (uint32_t)screen_width;
  height = (uint32_t)screen_height;
}

void hand_move(int x, int y) {
  /* The position goes out as a share of the given extents: x 512 of 1024 is halfway across.
     Coordinates are cast to unsigned, so they must not be negative. */
  zwlr_virtual_pointer_v1_motion_absolute(pointer, 0, (uint32_t)x, (uint32_t)y, width, height);
}

void hand_button(unsigned code, int pressed) {
  zwlr_virtual_pointer_v1_button(
      pointer, 0, code,
      pressed ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
}

void hand_frame(void) {
  zwlr_virtual_pointer_v1_frame(pointer);
}
