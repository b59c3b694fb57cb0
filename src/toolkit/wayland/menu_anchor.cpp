/*
 * Creates the anchor and waits for it within the constructor, so the caller learns at once from
 * layer() whether a popup can hang from it. The surface is placed by margins, committed without a
 * buffer to ask for its configure, and given its pixel only once that has come. A private event
 * queue carries the wait, so no other object's listener runs meanwhile.
 */
#include "toolkit/wayland/menu_anchor.h"

#include "toolkit/wayland/fractional_grid.h"
#include "toolkit/wayland/screen.h"

namespace tk::wayland {

MenuAnchor::MenuAnchor(int x, int y) {
  Globals& g = globals();
  // surface_ stays null, which the destructor checks.
  if (connectionLost()) return;
  surface_ = wl_compositor_create_surface(g.compositor);
  wl_region* none = wl_compositor_create_region(g.compositor);
  wl_surface_set_input_region(surface_, none);  // the menu's popups take the presses
  wl_region_destroy(none);
  layer_ = zwlr_layer_shell_v1_get_layer_surface(g.layerShell, surface_, gameOutput(),
                                                 ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "pktn-menu");
  static const zwlr_layer_surface_v1_listener listener{onConfigure, onClosed};
  zwlr_layer_surface_v1_add_listener(layer_, &listener, this);
  // Placed as the game's windows are: by margins from the layer area's bottom-left corner.
  const RECT area = layerArea();
  // The extra 1 is the anchor's own height: in an area from 0 to 1080, y = 200 gives a bottom
  // margin of 879, and the surface covers row 200.
  int left = x - area.left, bottom = area.bottom - (y + 1);
  if (const OutputGrid* grid = outputGrid()) {
    // The logical point on the output's pixel where the game's pixel lies.
    const int across = spanOver(grid->scaling.toScreenX(x), 1, grid->scale120).logical;
    const int down = spanOver(grid->scaling.toScreenY(y), 1, grid->scale120).logical;
    left = across - grid->areaOrigin.x - area.left;
    bottom = grid->areaOrigin.y + area.bottom - (down + 1);
    origin_ = {across, down};
  }
  zwlr_layer_surface_v1_set_anchor(
      layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT);
  zwlr_layer_surface_v1_set_size(layer_, 1, 1);
  zwlr_layer_surface_v1_set_exclusive_zone(layer_, 0);
  zwlr_layer_surface_v1_set_margin(layer_, 0, 0, bottom, left);
  // Opened in the middle of the game's tick: only the anchor's own answer is handled here.
  wl_event_queue* answers = wl_display_create_queue(g.display);
  // Moved before the commit, so that the configure it brings lands on the private queue.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(layer_), answers);
  wl_surface_commit(surface_);
  // Gives up after four round trips, or at once on an error.
  for (int i = 0; i < 4 && !configured_; ++i)
    if (wl_display_roundtrip_queue(g.display, answers) < 0) break;
  // Back on the default queue before the private one is destroyed; a later close then reaches
  // onClosed() through the ordinary dispatch.
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(layer_), nullptr);
  wl_event_queue_destroy(answers);
  if (!configured_) return;
  if (ShmBuffer* b = buffers_.next(1, 1)) {
    b->pixels()[0] = 0;
    b->attachTo(surface_);
    wl_surface_commit(surface_);
    mapped_ = true;
  }
}

// The layer surface goes before the wl_surface it gives a role to.
MenuAnchor::~MenuAnchor() {
  if (surface_ == nullptr || connectionLost()) return;
  zwlr_layer_surface_v1_destroy(layer_);
  wl_surface_destroy(surface_);
}

void MenuAnchor::onConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                             std::uint32_t, std::uint32_t) {
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  static_cast<MenuAnchor*>(data)->configured_ = true;
}

void MenuAnchor::onClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<MenuAnchor*>(data)->mapped_ = false;
}

}  // namespace tk::wayland
