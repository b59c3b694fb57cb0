#include "toolkit/wayland/screen.h"

#include "toolkit/wayland/buffers.h"
#include "toolkit/wayland/connection.h"
#include "toolkit/wayland/window.h"

namespace tk::wayland {

namespace {

struct Watcher {
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  int width = 0, height = 0;  // as last configured
  int scale = 1;              // the outputs' scale at that configure
  bool configured = false;
  BufferSet buffers;
} watcher;

void onConfigure(void*, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                 std::uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  // The compositor configures every layer surface again whenever one of them moves; the game's
  // surfaces are committed again only when the usable area or the scale is new.
  const bool changed = w != watcher.width || h != watcher.height || outputScale() != watcher.scale;
  watcher.width = w;
  watcher.height = h;
  watcher.scale = outputScale();
  if (watcher.configured && changed) repaintAllWindows();
  if (!watcher.configured) {
    watcher.configured = true;
    // Mapped with one transparent pixel, so that the compositor keeps telling it the area.
    if (ShmBuffer* b = watcher.buffers.next(1, 1)) {
      b->pixels()[0] = 0;
      b->attachTo(watcher.surface);
    }
  }
  wl_surface_commit(watcher.surface);
}
void onClosed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kListener{onConfigure, onClosed};

}  // namespace

bool watchWorkArea() {
  Globals& g = globals();
  watcher.surface = wl_compositor_create_surface(g.compositor);
  wl_region* none = wl_compositor_create_region(g.compositor);
  wl_surface_set_input_region(watcher.surface, none);  // clicks go through it everywhere
  wl_region_destroy(none);
  watcher.layer = zwlr_layer_shell_v1_get_layer_surface(
      g.layerShell, watcher.surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "pktn-area");
  zwlr_layer_surface_v1_set_anchor(
      watcher.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(watcher.layer, 0, 0);
  zwlr_layer_surface_v1_set_exclusive_zone(watcher.layer, 0);
  zwlr_layer_surface_v1_add_listener(watcher.layer, &kListener, nullptr);
  wl_surface_commit(watcher.surface);
  for (int i = 0; i < 4 && !watcher.configured; ++i)
    if (wl_display_roundtrip(g.display) < 0) return false;
  return watcher.configured;
}

RECT screenRect() {
  const Globals& g = globals();
  if (g.outputs.empty() || g.outputs.front().width <= 0)
    return {0, 0, watcher.width, watcher.height};
  const Output& o = g.outputs.front();
  return {0, 0, o.width / o.scale, o.height / o.scale};
}

RECT workArea() {
  if (watcher.width <= 0 || watcher.height <= 0) return screenRect();
  return {0, 0, watcher.width, watcher.height};
}

}  // namespace tk::wayland
