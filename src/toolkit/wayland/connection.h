// The program's one connection to a Wayland compositor and the globals it binds: opened as the
// program chooses its desktop, and only kept when the compositor offers everything the game
// needs (layer surfaces, dialogs' toplevels, shared-memory buffers and a seat).
#pragma once

#include <wayland-client.h>

#include <cstdint>
#include <vector>

// The layer shell's C header names a parameter "namespace".
#define namespace layer_namespace
#include "wlr-layer-shell-client.h"
#undef namespace
#include "fractional-scale-client.h"
#include "viewporter-client.h"
#include "xdg-decoration-client.h"
#include "xdg-shell-client.h"

namespace tk::wayland {

struct Output {
  wl_output* output = nullptr;
  std::uint32_t name = 0;
  int scale = 1;              // whole-number: each of the program's pixels shows as scale x scale
  int width = 0, height = 0;  // the current mode, in the output's pixels
};

struct Globals {
  wl_display* display = nullptr;
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_subcompositor* subcompositor = nullptr;  // for the title bars the program draws, if any
  wl_shm* shm = nullptr;
  wl_seat* seat = nullptr;
  wl_pointer* pointer = nullptr;    // while the seat has one
  wl_keyboard* keyboard = nullptr;  // while the seat has one
  zwlr_layer_shell_v1* layerShell = nullptr;
  xdg_wm_base* wmBase = nullptr;
  zxdg_decoration_manager_v1* decorations = nullptr;  // where the compositor draws title bars
  // Both, where the compositor scales outputs by fractions: see fractional_grid.h.
  wp_fractional_scale_manager_v1* fractionalScales = nullptr;
  wp_viewporter* viewporter = nullptr;
  std::vector<Output> outputs;
};

// Connects to the compositor WAYLAND_DISPLAY names; false, with nothing kept, when it is not
// set, cannot be reached or lacks one of the globals the game needs.
bool connect();
Globals& globals();
inline wl_display* display() {
  return globals().display;
}

// The output the compositor knows by this object, or null once it has gone.
Output* outputOf(wl_output* output);

// The compositor has gone (or broke the connection): nothing more is sent to it.
bool connectionLost();
void markLost();
// Flushes what is buffered; a failure other than a full socket counts as the compositor gone.
void flush();

}  // namespace tk::wayland
