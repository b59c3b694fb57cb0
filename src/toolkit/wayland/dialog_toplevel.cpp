#include "toolkit/wayland/dialog_toplevel.h"

#include "toolkit/wayland/input.h"

namespace tk::wayland {

DialogToplevel::DialogToplevel(wl_surface* surface, const std::string& title, int width, int height,
                               Configured configured, void* owner)
    : surface_(surface), configured_(configured), owner_(owner) {
  Globals& g = globals();
  xdgSurface_ = xdg_wm_base_get_xdg_surface(g.wmBase, surface_);
  static const xdg_surface_listener surfaceListener{onConfigure};
  xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
  toplevel_ = xdg_surface_get_toplevel(xdgSurface_);
  static const xdg_toplevel_listener toplevelListener{onToplevelConfigure, onClose, onBounds,
                                                      onCapabilities};
  xdg_toplevel_add_listener(toplevel_, &toplevelListener, this);
  xdg_toplevel_set_title(toplevel_, title.c_str());
  xdg_toplevel_set_app_id(toplevel_, "PKTN");
  setSize(width, height);
  if (g.decorations != nullptr) {
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(g.decorations, toplevel_);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  }
}

DialogToplevel::~DialogToplevel() {
  if (connectionLost()) return;
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdgSurface_);
}

void DialogToplevel::setSize(int width, int height) {
  xdg_toplevel_set_min_size(toplevel_, width, height);
  xdg_toplevel_set_max_size(toplevel_, width, height);
}

void DialogToplevel::onConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* self = static_cast<DialogToplevel*>(data);
  xdg_surface_ack_configure(surface, serial);
  self->configured_(self->owner_);
}

void DialogToplevel::onClose(void* data, xdg_toplevel*) {
  // Handled in the loop, as a press is: closing here would destroy the toplevel mid-dispatch.
  InputEvent event;
  event.kind = InputEvent::Kind::Close;
  event.surface = static_cast<DialogToplevel*>(data)->surface_;
  pendingInput().push_back(event);
}

}  // namespace tk::wayland
