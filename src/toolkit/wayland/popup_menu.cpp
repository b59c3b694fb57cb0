// The popup menu on Wayland, drawn by the program as on X11: a chain of popups hung from a
// point above every surface of the game's (menu_anchor.h), the first at the pointer with a grab
// (a press elsewhere closes the menu), each submenu beside its title. The program places each
// level itself, by the rules of X11, inside the usable area it knows: a positioner constrained
// to the output would let the menu cover the panels.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/linux/menu_layout.h"
#include "toolkit/linux/menu_painter.h"
#include "toolkit/wayland/event_loop.h"
#include "toolkit/wayland/fractional_grid.h"
#include "toolkit/wayland/menu_anchor.h"
#include "toolkit/wayland/screen.h"
#include "toolkit/wayland/window.h"

namespace tk::wayland {

namespace {

using os::MenuLayout;
using os::MenuState;

// Where a level's popup stands: its top-left corner on the screen, in the game's coordinates,
// and its parent's, whose surface's top-left corner the positioner counts from.
struct Anchor {
  zwlr_layer_surface_v1* parentLayer;  // for the first level
  xdg_surface* parentPopup;            // for a submenu
  POINT parentCorner;
  POINT at;
  POINT parentLogical;  // at a fractional scale: the parent's logical top-left on the output
};

// At a fractional scale: the logical size that holds this many of the output's pixels,
// wherever it starts.
int logicalHolding(int pixels, int scale120) {
  return (pixels + 1) * 120 / scale120 + 1;
}

class Level {
 public:
  Level(MenuItem& parent, const MenuLayout& layout, const Anchor& anchor)
      : parent_(parent), layout_(layout), at_(anchor.at), parentLogical_(anchor.parentLogical) {
    Globals& g = globals();
    surface_ = wl_compositor_create_surface(g.compositor);
    // The popup stands on the bubble's output, or on another where the compositor slides it.
    scale_ = std::make_unique<SurfaceScale>(
        surface_, [](void* self) { static_cast<Level*>(self)->show(); }, this);
    xdgSurface_ = xdg_wm_base_get_xdg_surface(g.wmBase, surface_);
    static const xdg_surface_listener surfaceListener{onConfigure};
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    // From a point of the parent (an anchor must lie within it) by an offset to the corner the
    // program chose; the compositor slides it only if its idea of the output disagrees.
    xdg_positioner* positioner = xdg_wm_base_create_positioner(g.wmBase);
    logicalSize_ = {layout_.width(), layout_.height()};
    POINT offset{anchor.at.x - anchor.parentCorner.x, anchor.at.y - anchor.parentCorner.y};
    if (const OutputGrid* grid = outputGrid()) {
      // In the output's own pixels: from the logical point on the pixel of its corner, or just
      // before it, a viewport giving the popup its logical size.
      viewport_ = wp_viewporter_get_viewport(g.viewporter, surface_);
      const int n = grid->scale120, s = grid->scaling.scale;
      const POINT corner = outputCorner();
      const POINT logical{spanOver(corner.x, 1, n).logical, spanOver(corner.y, 1, n).logical};
      logicalSize_ = {logicalHolding(layout_.width() * s + 2, n),
                      logicalHolding(layout_.height() * s + 2, n)};
      offset = {logical.x - parentLogical_.x, logical.y - parentLogical_.y};
      placed_ = offset;
    }
    xdg_positioner_set_size(positioner, logicalSize_.x, logicalSize_.y);
    xdg_positioner_set_anchor_rect(positioner, 0, 0, 1, 1);
    xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
    xdg_positioner_set_offset(positioner, offset.x, offset.y);
    xdg_positioner_set_constraint_adjustment(positioner,
                                             XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                 XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    popup_ = xdg_surface_get_popup(xdgSurface_, anchor.parentPopup, positioner);
    xdg_positioner_destroy(positioner);
    if (anchor.parentLayer != nullptr) zwlr_layer_surface_v1_get_popup(anchor.parentLayer, popup_);
    static const xdg_popup_listener popupListener{onPopupConfigure, onPopupDone, onRepositioned};
    xdg_popup_add_listener(popup_, &popupListener, this);
    // Every press goes to the menu while it is open: one elsewhere closes it.
    xdg_popup_grab(popup_, g.seat, lastInputSerial());
    wl_surface_commit(surface_);
  }
  ~Level() {
    forgetSurface(surface_);
    scale_.reset();
    if (connectionLost()) return;
    if (viewport_ != nullptr) wp_viewport_destroy(viewport_);
    xdg_popup_destroy(popup_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
  }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  wl_surface* surface() const { return surface_; }
  xdg_surface* xdgSurface() const { return xdgSurface_; }
  const MenuLayout& layout() const { return layout_; }
  MenuItem& parent() const { return parent_; }
  POINT corner() const { return at_; }
  RECT rect() const { return {at_.x, at_.y, at_.x + layout_.width(), at_.y + layout_.height()}; }
  // At a fractional scale: the popup's logical top-left on the output, where the compositor
  // put it.
  POINT logicalCorner() const {
    return {parentLogical_.x + placed_.x, parentLogical_.y + placed_.y};
  }
  // The menu's pixel under the pointer of an event on this level.
  POINT pixelOf(const InputEvent& event) const {
    const OutputGrid* grid = outputGrid();
    if (grid == nullptr || viewport_ == nullptr) return {event.x, event.y};
    const int n = grid->scale120, s = grid->scaling.scale;
    const POINT o = logicalCorner(), pad = padding();
    const int x = pixelWithin(o.x, event.surfaceX, n) - pad.x;
    const int y = pixelWithin(o.y, event.surfaceY, n) - pad.y;
    return {x >= 0 ? x / s : -1, y >= 0 ? y / s : -1};
  }

  void highlight(int index) {
    if (index == highlighted_) return;
    highlighted_ = index;
    show();
  }

 private:
  static void onConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* self = static_cast<Level*>(data);
    xdg_surface_ack_configure(surface, serial);
    self->configured_ = true;
    self->show();
  }
  static void onPopupConfigure(void* data, xdg_popup*, std::int32_t x, std::int32_t y, std::int32_t,
                               std::int32_t) {
    static_cast<Level*>(data)->placed_ = {x, y};
  }
  // At a fractional scale: the output's pixel of the level's corner, and how far it lies from
  // the popup's first.
  POINT outputCorner() const {
    const OutputGrid& grid = *outputGrid();
    return {grid.scaling.toScreenX(at_.x), grid.scaling.toScreenY(at_.y)};
  }
  POINT padding() const {
    const int n = outputGrid()->scale120;
    const POINT corner = outputCorner(), o = logicalCorner();
    return {std::max(0, corner.x - outputPixel(o.x, n)),
            std::max(0, corner.y - outputPixel(o.y, n))};
  }
  // The compositor closed the menu (a press outside it): told the loop as input is.
  static void onPopupDone(void* data, xdg_popup*) {
    InputEvent event;
    event.kind = InputEvent::Kind::Close;
    event.surface = static_cast<Level*>(data)->surface_;
    pendingInput().push_back(event);
  }
  static void onRepositioned(void*, xdg_popup*, std::uint32_t) {}

  void show() {
    if (!configured_ || connectionLost()) return;
    const std::vector<std::uint32_t> pixels = os::paintMenuLevel(parent_, layout_, highlighted_, 1);
    const int width = layout_.width();
    const auto opaque = [&](int x, int y) {
      return pixels[static_cast<std::size_t>(y) * width + x] | 0xFF000000u;
    };
    if (const OutputGrid* grid = outputGrid(); grid != nullptr && viewport_ != nullptr) {
      // Every pixel of the buffer on one of the output's: the menu from its corner, each of its
      // pixels S x S, what the logical size holds besides transparent.
      const int n = grid->scale120, s = grid->scaling.scale;
      const POINT o = logicalCorner(), pad = padding();
      const int across = outputPixel(o.x + logicalSize_.x, n) - outputPixel(o.x, n);
      const int down = outputPixel(o.y + logicalSize_.y, n) - outputPixel(o.y, n);
      const auto shown = [&](int bx, int by) -> std::uint32_t {
        const int x = bx - pad.x, y = by - pad.y;
        if (x < 0 || y < 0 || x / s >= width || y / s >= layout_.height()) return 0;
        return opaque(x / s, y / s);
      };
      if (!buffers_.attach(surface_, 1, across, down, shown)) return;
      wp_viewport_set_destination(viewport_, logicalSize_.x, logicalSize_.y);
      wl_surface_commit(surface_);
      return;
    }
    if (buffers_.attach(surface_, scale_->scale(), width, layout_.height(), opaque))
      wl_surface_commit(surface_);
  }

  MenuItem& parent_;
  MenuLayout layout_;
  POINT at_;                         // on the screen, in the game's coordinates
  POINT parentLogical_;              // at a fractional scale, as the anchor told it
  POINT logicalSize_{};              // the popup's, as asked
  POINT placed_{};                   // from the parent's corner, as the compositor put it
  wp_viewport* viewport_ = nullptr;  // at a fractional scale
  int highlighted_ = -1;
  wl_surface* surface_ = nullptr;
  xdg_surface* xdgSurface_ = nullptr;
  xdg_popup* popup_ = nullptr;
  BufferSet buffers_;
  std::unique_ptr<SurfaceScale> scale_;
  bool configured_ = false;
};

std::vector<std::unique_ptr<Level>>& openLevels() {
  static auto* levels = new std::vector<std::unique_ptr<Level>>;
  return *levels;
}

// Closes the levels below `depth`, the deepest first: a popup goes before its parent.
void closeBelow(std::size_t depth) {
  auto& levels = openLevels();
  while (levels.size() > depth) levels.pop_back();
}

Level* levelOf(wl_surface* surface, std::size_t& depth) {
  auto& levels = openLevels();
  for (depth = 0; depth < levels.size(); ++depth)
    if (levels[depth]->surface() == surface) return levels[depth].get();
  return nullptr;
}

// The popups made to show the menu's open levels: the ones of levels closed go, each submenu
// opened comes beside its title, each lit as its level is. The first is made by the caller.
void follow(const MenuState& state, const RECT& area) {
  auto& levels = openLevels();
  std::size_t kept = 0;
  while (kept < levels.size() && kept < state.depth() &&
         &levels[kept]->parent() == &state.parentOf(kept))
    ++kept;
  closeBelow(kept);
  while (!levels.empty() && levels.size() < state.depth()) {
    const Level& level = *levels.back();
    const RECT row = level.layout().row(state.highlighted(levels.size() - 1));
    const POINT corner = level.corner();
    const RECT title{corner.x + row.left, corner.y + row.top, corner.x + row.right,
                     corner.y + row.bottom};
    MenuItem& parent = state.parentOf(levels.size());
    const MenuLayout layout = os::layOutMenuLevel(parent, 1);
    const POINT at =
        os::placeSubmenu(level.rect(), title, {layout.width(), layout.height()}, area, 1);
    levels.push_back(std::make_unique<Level>(
        parent, layout, Anchor{nullptr, level.xdgSurface(), corner, at, level.logicalCorner()}));
  }
  for (std::size_t depth = 0; depth < levels.size(); ++depth)
    levels[depth]->highlight(state.highlighted(depth));
}

// A pointer event on one of the menu's levels. Returns whether the menu stays open.
bool point(MenuState& state, const InputEvent& event) {
  std::size_t depth = 0;
  Level* level = levelOf(event.surface, depth);
  if (level == nullptr) return event.kind != InputEvent::Kind::Press;  // a press elsewhere
  const auto what = event.kind == InputEvent::Kind::Press ? MenuState::Pointer::Press
                    : event.kind == InputEvent::Kind::Release && event.button == MouseButton::Left
                        ? MenuState::Pointer::LeftRelease
                        : MenuState::Pointer::Move;
  const POINT at = level->pixelOf(event);
  return state.point(depth, level->layout().itemAt(at.x, at.y), what);
}

}  // namespace

void FormWindow::popupMenu(MenuItem& root) {
  if (!root.hasSubmenu() || surface_ == nullptr || layer_ == nullptr) return;
  const bool underPointer = pointerSurface() == surface_;
  InputEvent pointed;
  pointed.x = pointerX();
  pointed.y = pointerY();
  pointed.surfaceX = pointerSurfaceX();
  pointed.surfaceY = pointerSurfaceY();
  const POINT within = underPointer ? pixelOf(pointed) : POINT{0, 0};
  const POINT pointer{x_ + within.x, y_ + within.y};
  // Kept off the panels, as Windows keeps a menu opened in the work area.
  const RECT area = os::menuArea(pointer, gameWorkArea(), gameLayerArea());
  const MenuLayout layout = os::layOutMenuLevel(root, 1);
  const POINT at = os::placeMenu(pointer, {layout.width(), layout.height()}, area);
  // The keys go to the menu while it is open, as a menu takes them on Windows; before and
  // after, the player's other work keeps the keyboard.
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  wl_surface_commit(surface_);
  const MenuAnchor above(at.x, at.y);
  const Anchor first =
      above.layer() != nullptr
          ? Anchor{above.layer(), nullptr, at, at, above.origin()}
          : Anchor{layer_, nullptr, POINT{x_, y_}, at, POINT{across_.logical, down_.logical}};
  openLevels().push_back(std::make_unique<Level>(root, layout, first));
  MenuState state(root);
  bool open = true;
  while (open) {
    if (!waitForInput(false)) continue;
    auto& pending = pendingInput();
    while (open && !pending.empty()) {
      const InputEvent event = pending.front();
      pending.pop_front();
      std::size_t depth = 0;
      if (event.kind == InputEvent::Kind::Key)
        open = state.press(os::menuKeyOf(event.key));
      else if (event.kind == InputEvent::Kind::Close)
        open = levelOf(event.surface, depth) == nullptr;
      else
        open = point(state, event);
      if (open) follow(state, area);
    }
  }
  closeBelow(0);
  pendingInput().clear();
  if (layer_ != nullptr && !connectionLost()) {
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    wl_surface_commit(surface_);
  }
  if (state.chosen() != nullptr) state.chosen()->click();
}

}  // namespace tk::wayland
