// The popup menu on Wayland, drawn by the program as on X11: a chain of popups of the bubble's
// surface, the first at the pointer with a grab (a press elsewhere closes the menu), each
// submenu beside its title, the compositor keeping each one on the output.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/standins/colours.h"
#include "toolkit/wayland/event_loop.h"
#include "toolkit/wayland/text.h"
#include "toolkit/wayland/window.h"

namespace tk::wayland {

namespace {

constexpr int kPadding = 20;  // left and right of a caption
constexpr int kSeparatorHeight = 7;
constexpr int kArrowWidth = 12;  // room for a submenu's arrow
constexpr std::uint32_t kHighlight = 0x0A246A;
constexpr std::uint32_t kHighlightText = 0xFFFFFF;
constexpr std::uint32_t kEdge = 0x808080;

const Font& menuFont() {
  static const Font font{};  // the toolkit's default, which shows Japanese
  return font;
}

// A caption as shown: "&" marks the access key, "&&" is an ampersand.
std::string shownCaption(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

// Where a level's popup stands: beside a rectangle of its parent's surface.
struct Anchor {
  wl_surface* parentSurface;
  zwlr_layer_surface_v1* parentLayer;  // for the first level
  xdg_surface* parentPopup;            // for a submenu
  int x, y, width, height;
  bool submenu;
};

class Level {
 public:
  Level(MenuItem& parent, const Anchor& anchor) : parent_(parent) {
    const int itemHeight = lineHeight(menuFont()) + 6;
    int width = 0, top = 2;
    for (MenuItem* item : parent.children()) {
      const int height = item->isSeparator() ? kSeparatorHeight : itemHeight;
      tops_.push_back(top);
      top += height;
      if (!item->isSeparator())
        width = std::max(width, textWidth(shownCaption(item->caption()), menuFont()));
    }
    tops_.push_back(top);
    width_ = width + 2 * kPadding + kArrowWidth;
    height_ = top + 2;
    Globals& g = globals();
    surface_ = wl_compositor_create_surface(g.compositor);
    // The popup stands on the bubble's output, or on another where the compositor slides it.
    scale_ = std::make_unique<SurfaceScale>(
        surface_, [](void* self) { static_cast<Level*>(self)->show(); }, this);
    xdgSurface_ = xdg_wm_base_get_xdg_surface(g.wmBase, surface_);
    static const xdg_surface_listener surfaceListener{onConfigure};
    xdg_surface_add_listener(xdgSurface_, &surfaceListener, this);
    xdg_positioner* positioner = xdg_wm_base_create_positioner(g.wmBase);
    xdg_positioner_set_size(positioner, width_, height_);
    xdg_positioner_set_anchor_rect(positioner, anchor.x, anchor.y, std::max(anchor.width, 1),
                                   std::max(anchor.height, 1));
    if (anchor.submenu) {
      // Beside the title, its first item level with it; on the other side where it must.
      xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_RIGHT);
      xdg_positioner_set_offset(positioner, -2, -2);
      xdg_positioner_set_constraint_adjustment(positioner,
                                               XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_FLIP_X |
                                                   XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    } else {
      // Its top-left corner at the pointer, slid back onto the output where it would leave it.
      xdg_positioner_set_anchor(positioner, XDG_POSITIONER_ANCHOR_TOP_LEFT);
      xdg_positioner_set_constraint_adjustment(positioner,
                                               XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_X |
                                                   XDG_POSITIONER_CONSTRAINT_ADJUSTMENT_SLIDE_Y);
    }
    xdg_positioner_set_gravity(positioner, XDG_POSITIONER_GRAVITY_BOTTOM_RIGHT);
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
    xdg_popup_destroy(popup_);
    xdg_surface_destroy(xdgSurface_);
    wl_surface_destroy(surface_);
  }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  wl_surface* surface() const { return surface_; }
  xdg_surface* xdgSurface() const { return xdgSurface_; }
  int width() const { return width_; }
  int topOf(int index) const { return tops_[static_cast<std::size_t>(index)]; }
  int bottomOf(int index) const { return tops_[static_cast<std::size_t>(index) + 1]; }
  MenuItem& parent() const { return parent_; }

  // The item under a point of this level's surface, or -1 (separators are no items).
  int itemAt(int x, int y) const {
    if (x < 0 || x >= width_) return -1;
    const auto& items = parent_.children();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (y >= tops_[i] && y < tops_[i + 1])
        return items[i]->isSeparator() ? -1 : static_cast<int>(i);
    return -1;
  }

  void highlight(int index) {
    if (index == highlighted_) return;
    highlighted_ = index;
    show();
  }
  int highlighted() const { return highlighted_; }

 private:
  static void onConfigure(void* data, xdg_surface* surface, std::uint32_t serial) {
    auto* self = static_cast<Level*>(data);
    xdg_surface_ack_configure(surface, serial);
    self->configured_ = true;
    self->show();
  }
  static void onPopupConfigure(void*, xdg_popup*, std::int32_t, std::int32_t, std::int32_t,
                               std::int32_t) {}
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
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width_) * height_,
                                      standin::pixelOf(kButtonFace));
    paint(pixels);
    const auto opaque = [&](int x, int y) {
      return pixels[static_cast<std::size_t>(y) * width_ + x] | 0xFF000000u;
    };
    if (buffers_.attach(surface_, scale_->scale(), width_, height_, opaque))
      wl_surface_commit(surface_);
  }

  void paint(std::vector<std::uint32_t>& pixels) const {
    const standin::Surface s{width_, height_, &pixels, nullptr};
    const RECT all{0, 0, width_, height_};
    standin::outlineRect(s, all, kEdge, all);
    const auto& items = parent_.children();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const RECT row{2, tops_[i], width_ - 2, tops_[i + 1]};
      if (items[i]->isSeparator()) {
        standin::fillRect(s, {row.left + 1, row.top + 3, row.right - 1, row.top + 4}, kEdge, all);
        continue;
      }
      const bool lit = static_cast<int>(i) == highlighted_;
      if (lit) standin::fillRect(s, row, kHighlight, all);
      const std::uint32_t ink = lit ? kHighlightText : standin::pixelOf(kButtonText);
      drawText(s, shownCaption(items[i]->caption()),
               {row.left + kPadding - 2, row.top + 3, row.right, row.bottom}, menuFont(), ink,
               TextPlacement::TopLeft, row);
      if (items[i]->hasSubmenu()) {
        const int mid = (row.top + row.bottom) / 2;
        for (int k = 0; k < 4; ++k)
          standin::fillRect(s, {row.right - 10 + k, mid - 3 + k, row.right - 9 + k, mid + 4 - k},
                            ink, all);
      }
    }
  }

  MenuItem& parent_;
  int width_ = 0, height_ = 0;
  std::vector<int> tops_;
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

// The submenu under the item of this level opens beside it; deeper ones close first.
void openSubmenu(std::size_t depth, int index) {
  closeBelow(depth + 1);
  auto& levels = openLevels();
  Level& level = *levels[depth];
  MenuItem& title = *level.parent().children()[static_cast<std::size_t>(index)];
  title.click();  // the captions of its items are made now
  if (!title.hasSubmenu()) return;
  const Anchor anchor{level.surface(),
                      nullptr,
                      level.xdgSurface(),
                      0,
                      level.topOf(index),
                      level.width(),
                      level.bottomOf(index) - level.topOf(index),
                      true};
  levels.push_back(std::make_unique<Level>(title, anchor));
}

// The next item of the level from `from` in the direction, passing over separators; -1 for a
// level without items.
int nextItem(const Level& level, int from, int step) {
  const auto& items = level.parent().children();
  const int count = static_cast<int>(items.size());
  int index = from;
  for (int tried = 0; tried < count; ++tried) {
    index = ((index + step) % count + count) % count;
    if (!items[static_cast<std::size_t>(index)]->isSeparator()) return index;
  }
  return -1;
}

// What a key does in the open menu, on its deepest level: Up and Down move the highlight, Right
// and Return open a submenu, Left and Escape close a level (Escape the menu at the top), Return
// chooses a command. Returns whether the menu stays open; `chosen` is set by a choice.
bool pressKey(std::uint32_t key, MenuItem*& chosen) {
  auto& levels = openLevels();
  const std::size_t depth = levels.size() - 1;
  Level& level = *levels[depth];
  const int lit = level.highlighted();
  MenuItem* item = lit >= 0 ? level.parent().children()[static_cast<std::size_t>(lit)] : nullptr;
  switch (key) {
    case kKeyDown:
    case kKeyUp: {
      // With nothing lit yet, Down lights the first item and Up the last.
      const int count = static_cast<int>(level.parent().children().size());
      const int from = lit >= 0 ? lit : key == kKeyDown ? -1 : count;
      level.highlight(nextItem(level, from, key == kKeyDown ? 1 : -1));
      return true;
    }
    case kKeyRight:
    case kKeyEnter:
    case kKeyPadEnter:
      if (item != nullptr && item->hasSubmenu()) {
        openSubmenu(depth, lit);
        if (depth + 1 < levels.size()) levels.back()->highlight(nextItem(*levels.back(), -1, 1));
        return true;
      }
      if (item != nullptr && key != kKeyRight) {
        chosen = item;
        return false;
      }
      return true;
    case kKeyLeft:
      if (depth > 0) closeBelow(depth);
      return true;
    case kKeyEscape:
      if (depth == 0) return false;
      closeBelow(depth);
      return true;
    default:
      return true;
  }
}

// A pointer event on one of the menu's levels. Returns whether the menu stays open.
bool point(const InputEvent& event, MenuItem*& chosen) {
  std::size_t depth = 0;
  Level* level = levelOf(event.surface, depth);
  if (level == nullptr) return event.kind != InputEvent::Kind::Press;  // a press elsewhere
  const int index = level->itemAt(event.x, event.y);
  if (index < 0) return true;
  level->highlight(index);
  MenuItem& item = *level->parent().children()[static_cast<std::size_t>(index)];
  auto& levels = openLevels();
  const bool isOpen = depth + 1 < levels.size() && &levels[depth + 1]->parent() == &item;
  if (item.hasSubmenu() && !isOpen) openSubmenu(depth, index);
  if (!item.hasSubmenu()) closeBelow(depth + 1);
  if (event.kind == InputEvent::Kind::Release && event.button == MouseButton::Left &&
      !item.hasSubmenu()) {
    chosen = &item;
    return false;
  }
  return true;
}

}  // namespace

void FormWindow::popupMenu(MenuItem& root) {
  if (!root.hasSubmenu() || surface_ == nullptr || layer_ == nullptr) return;
  const bool underPointer = pointerSurface() == surface_;
  const Anchor anchor{
      surface_, layer_, nullptr, underPointer ? pointerX() : 0, underPointer ? pointerY() : 0,
      1,        1,      false};
  // The keys go to the menu while it is open, as a menu takes them on Windows; before and
  // after, the player's other work keeps the keyboard.
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
  wl_surface_commit(surface_);
  openLevels().push_back(std::make_unique<Level>(root, anchor));
  MenuItem* chosen = nullptr;
  bool open = true;
  while (open) {
    if (!waitForInput(false)) continue;
    auto& pending = pendingInput();
    while (open && !pending.empty()) {
      const InputEvent event = pending.front();
      pending.pop_front();
      std::size_t depth = 0;
      if (event.kind == InputEvent::Kind::Key)
        open = pressKey(event.key, chosen);
      else if (event.kind == InputEvent::Kind::Close)
        open = levelOf(event.surface, depth) == nullptr;
      else
        open = point(event, chosen);
    }
  }
  closeBelow(0);
  pendingInput().clear();
  if (layer_ != nullptr && !connectionLost()) {
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        layer_, ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    wl_surface_commit(surface_);
  }
  if (chosen != nullptr) chosen->click();
}

}  // namespace tk::wayland
