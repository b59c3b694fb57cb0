/*
 * Gives a surface the window role of a dialog and keeps its size, title bar and the compositor's
 * configures in step. The constructor sends the requests but commits nothing: the owner must
 * commit the surface once before the first configure can come. A decoration answer only changes
 * drawsTitleBar_ and the sizes; the next onConfigure makes or drops the title bar to match,
 * acknowledges, and calls the owner to commit.
 */
#include "toolkit/wayland/dialog_toplevel.h"

#include "toolkit/wayland/input.h"

namespace tk::wayland {

// The surface stays the owner's, who destroys it after this object. The listeners hold this
// object's address, so it must stay where it is.
DialogToplevel::DialogToplevel(wl_surface* surface, const std::string& title, int width, int height,
                               Configured configured, void* owner)
    : surface_(surface), title_(title), configured_(configured), owner_(owner) {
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
  if (g.decorations != nullptr) {
    decoration_ = zxdg_decoration_manager_v1_get_toplevel_decoration(g.decorations, toplevel_);
    static const zxdg_toplevel_decoration_v1_listener decorationListener{onDecorationMode};
    zxdg_toplevel_decoration_v1_add_listener(decoration_, &decorationListener, this);
    zxdg_toplevel_decoration_v1_set_mode(decoration_, ZXDG_TOPLEVEL_DECORATION_V1_MODE_SERVER_SIDE);
  } else {
    // With no decoration manager the program draws the bar itself, which takes a subcompositor;
    // without either the dialog has no bar.
    drawsTitleBar_ = g.subcompositor != nullptr;
  }
  setSize(width, height);
}

DialogToplevel::~DialogToplevel() {
  // Dependents go first: the title bar hangs on the surface and toplevel, and the protocol wants
  // the decoration gone before the toplevel and the toplevel before its xdg_surface. After a lost
  // connection no destroy requests are sent.
  titleBar_.reset();
  if (connectionLost()) return;
  if (decoration_ != nullptr) zxdg_toplevel_decoration_v1_destroy(decoration_);
  xdg_toplevel_destroy(toplevel_);
  xdg_surface_destroy(xdgSurface_);
}

void DialogToplevel::setSize(int width, int height) {
  width_ = width;
  height_ = height;
  applySize();
  if (titleBar_ != nullptr) titleBar_->setWidth(width);
}

void DialogToplevel::applySize() {
  const int bar = drawsTitleBar_ ? TitleBar::kHeight : 0;
  xdg_toplevel_set_min_size(toplevel_, width_, height_ + bar);
  // Equal minimum and maximum sizes are what make the dialog fixed. The bar sits above the content
  // at negative y, so the content keeps its origin: with a bar of 20, a 300 x 200 dialog has its
  // geometry at 0, -20, sized 300 x 220.
  xdg_toplevel_set_max_size(toplevel_, width_, height_ + bar);
  if (drawsTitleBar_) xdg_surface_set_window_geometry(xdgSurface_, 0, -bar, width_, height_ + bar);
}

void DialogToplevel::onDecorationMode(void* data, zxdg_toplevel_decoration_v1*,
                                      std::uint32_t mode) {
  // Shown with the configure that follows.
  auto* self = static_cast<DialogToplevel*>(data);
  const bool draws =
      mode == ZXDG_TOPLEVEL_DECORATION_V1_MODE_CLIENT_SIDE && globals().subcompositor != nullptr;
  if (draws == self->drawsTitleBar_) return;
  self->drawsTitleBar_ = draws;
  // applySize sets the geometry only while a bar is drawn, so the strip above the content must be
  // taken out here.
  if (!draws) xdg_surface_set_window_geometry(self->xdgSurface_, 0, 0, self->width_, self->height_);
  self->applySize();
}

void DialogToplevel::onConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
  auto* self = static_cast<DialogToplevel*>(data);
  if (self->drawsTitleBar_ && self->titleBar_ == nullptr) {
    self->titleBar_ =
        std::make_unique<TitleBar>(self->surface_, self->toplevel_, self->title_, self->width_);
    self->titleBar_->paint();
  } else if (!self->drawsTitleBar_) {
    self->titleBar_.reset();
  }
  // The acknowledgement has to precede the commit it applies to, which the owner makes in the
  // callback.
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
