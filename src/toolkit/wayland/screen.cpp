#include "toolkit/wayland/screen.h"

#include "toolkit/wayland/buffers.h"
#include "toolkit/wayland/connection.h"

namespace tk::wayland {

namespace {

struct Watcher {
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wl_output* output = nullptr;  // where it stands, as the compositor said or as asked
  int width = 0, height = 0;    // as last configured
  bool configured = false;
  BufferSet buffers;
} watcher;

void onConfigure(void*, zwlr_layer_surface_v1* layer, std::uint32_t serial, std::uint32_t width,
                 std::uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  const int w = static_cast<int>(width), h = static_cast<int>(height);
  watcher.width = w;
  watcher.height = h;
  if (!watcher.configured) {
    watcher.configured = true;
    // Mapped with one transparent pixel, so that the compositor keeps telling it the area and
    // says which output it stands on.
    if (ShmBuffer* b = watcher.buffers.next(1, 1)) {
      b->pixels()[0] = 0;
      b->attachTo(watcher.surface);
    }
  }
  wl_surface_commit(watcher.surface);
}
void onClosed(void*, zwlr_layer_surface_v1*) {}
const zwlr_layer_surface_v1_listener kListener{onConfigure, onClosed};

void onEnter(void*, wl_surface*, wl_output* output) {
  if (watcher.output == nullptr) watcher.output = output;
}
void onLeave(void*, wl_surface*, wl_output*) {}
const wl_surface_listener kSurfaceListener{onEnter, onLeave};

void unwatch() {
  if (watcher.layer != nullptr) zwlr_layer_surface_v1_destroy(watcher.layer);
  if (watcher.surface != nullptr) wl_surface_destroy(watcher.surface);
  watcher = Watcher{};
}

// The watching surface on `output`, or on the compositor's choice for null; false when it is
// never configured.
bool watchOn(wl_output* output) {
  Globals& g = globals();
  unwatch();
  watcher.output = output;
  watcher.surface = wl_compositor_create_surface(g.compositor);
  wl_surface_add_listener(watcher.surface, &kSurfaceListener, nullptr);
  wl_region* none = wl_compositor_create_region(g.compositor);
  wl_surface_set_input_region(watcher.surface, none);  // clicks go through it everywhere
  wl_region_destroy(none);
  watcher.layer = zwlr_layer_shell_v1_get_layer_surface(
      g.layerShell, watcher.surface, output, ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND, "pktn-area");
  zwlr_layer_surface_v1_set_anchor(
      watcher.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(watcher.layer, 0, 0);
  zwlr_layer_surface_v1_set_exclusive_zone(watcher.layer, 0);
  zwlr_layer_surface_v1_add_listener(watcher.layer, &kListener, nullptr);
  wl_surface_commit(watcher.surface);
  // The configure, then the mapped surface's entry on its output.
  for (int i = 0; i < 4 && (!watcher.configured || watcher.output == nullptr); ++i)
    if (wl_display_roundtrip(g.display) < 0) return false;
  return watcher.configured;
}

}  // namespace

bool watchWorkArea() {
  if (!watchOn(nullptr)) return false;
  if (watcher.output != nullptr || globals().outputs.empty()) return true;
  // The compositor did not say where it put the surface: the game plays on the first output.
  return watchOn(globals().outputs.front().output);
}

wl_output* gameOutput() {
  return outputOf(watcher.output) != nullptr ? watcher.output : nullptr;
}

int gameScale() {
  const Output* o = outputOf(watcher.output);
  return o != nullptr ? o->scale : 1;
}

RECT screenRect() {
  const Output* o = outputOf(watcher.output);
  if (o == nullptr || o->width <= 0) return {0, 0, watcher.width, watcher.height};
  return {0, 0, o->width / o->scale, o->height / o->scale};
}

RECT workArea() {
  if (watcher.width <= 0 || watcher.height <= 0) return screenRect();
  return {0, 0, watcher.width, watcher.height};
}

}  // namespace tk::wayland
