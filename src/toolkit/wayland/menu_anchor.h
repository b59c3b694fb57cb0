// The surface the popup menu hangs from: one transparent pixel in the overlay layer, above every
// surface of the game's, at the pointer's place. Within one layer the compositor orders surfaces
// as it likes, and some (labwc) draw a layer surface's popups with it: a menu hung from the
// bubble could show below a jumper made after the bubble.
#pragma once

#include <wayland-client.h>

#include "toolkit/wayland/buffers.h"
#include "toolkit/wayland/connection.h"
#include "winapi.h"

namespace tk::wayland {

class MenuAnchor {
 public:
  // At the game's pixel (x, y) of the layer area; mapped before this returns, or never.
  MenuAnchor(int x, int y);
  ~MenuAnchor();
  MenuAnchor(const MenuAnchor&) = delete;
  MenuAnchor& operator=(const MenuAnchor&) = delete;

  // Null when the compositor never configured it: the menu then hangs from the bubble.
  zwlr_layer_surface_v1* layer() const { return mapped_ ? layer_ : nullptr; }
  wl_surface* surface() const { return surface_; }
  // Its logical top-left on the output, at a fractional scale.
  POINT origin() const { return origin_; }

 private:
  static void onConfigure(void* data, zwlr_layer_surface_v1* layer, std::uint32_t serial,
                          std::uint32_t width, std::uint32_t height);
  static void onClosed(void* data, zwlr_layer_surface_v1* layer);

  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  BufferSet buffers_;
  bool configured_ = false, mapped_ = false;
  POINT origin_{};
};

}  // namespace tk::wayland
