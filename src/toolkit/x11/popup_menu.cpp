#include "toolkit/x11/popup_menu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/linux/control_painter.h"
#include "toolkit/standins/colours.h"
#include "toolkit/x11/display_scaling.h"
#include "toolkit/x11/event_loop.h"
#include "toolkit/x11/menu_items_property.h"
#include "toolkit/x11/pixel_upload.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/text.h"
#include "toolkit/x11/window.h"
#include "toolkit/x11/window_properties.h"

namespace tk::x11 {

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

class Level {
 public:
  // Laid out in the game's pixels and shown at the screen's scale; (x, y) on the screen.
  Level(MenuItem& parent, int depth, int x, int y)
      : parent_(parent), depth_(depth), scale_(scale()) {
    const int s = scale_;
    const int itemHeight = (lineHeight(menuFont()) + s - 1) / s + 6;
    int width = 0, top = 2;
    for (MenuItem* item : parent.children()) {
      const int height = item->isSeparator() ? kSeparatorHeight : itemHeight;
      tops_.push_back(top);
      top += height;
      if (!item->isSeparator())
        width = std::max(width, (textWidth(shownCaption(item->caption()), menuFont()) + s - 1) / s);
    }
    tops_.push_back(top);
    width_ = width + 2 * kPadding + kArrowWidth;
    height_ = top + 2;
    // Kept on the screen, as a menu is.
    const RECT screen = screenRect();
    x_ = std::clamp(x, 0, std::max(0, static_cast<int>(screen.right) - width_ * s));
    y_ = std::clamp(y, 0, std::max(0, static_cast<int>(screen.bottom) - height_ * s));
    Connection& c = connection();
    XSetWindowAttributes attributes{};
    attributes.override_redirect = 1;
    attributes.background_pixmap = 0;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
    window_ = XCreateWindow(c.display, c.root, x_, y_, static_cast<unsigned>(width_ * s),
                            static_cast<unsigned>(height_ * s), 0, c.depth, InputOutput, c.visual,
                            CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
    FormDesign design;
    design.caption.clear();  // untitled, as a system menu's window is
    describeWindow(window_, design, width_ * s, height_ * s);
    paint();
    publish();
    XMapRaised(c.display, window_);
  }
  ~Level() { XDestroyWindow(display(), window_); }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  ::Window window() const { return window_; }
  int left() const { return x_; }
  int top() const { return y_; }
  int right() const { return x_ + width_ * scale_; }
  int screenTopOf(int index) const { return y_ + tops_[static_cast<std::size_t>(index)] * scale_; }
  MenuItem& parent() const { return parent_; }

  // The item under a point of this window (screen pixels from its corner), or -1 (separators
  // are no items).
  int itemAt(int screenX, int screenY) const {
    if (screenX < 0 || screenY < 0) return -1;
    const int x = screenX / scale_, y = screenY / scale_;
    if (x >= width_) return -1;
    const auto& items = parent_.children();
    for (std::size_t i = 0; i < items.size(); ++i)
      if (y >= tops_[i] && y < tops_[i + 1])
        return items[i]->isSeparator() ? -1 : static_cast<int>(i);
    return -1;
  }

  void highlight(int index) {
    if (index == highlighted_) return;
    highlighted_ = index;
    paint();
    publish();
    putPixels(window_, pixels_, width_ * scale_, height_ * scale_,
              {0, 0, width_ * scale_, height_ * scale_});
  }
  int highlighted() const { return highlighted_; }

  void expose(const XExposeEvent& e) {
    putPixels(window_, pixels_, width_ * scale_, height_ * scale_,
              {e.x, e.y, e.x + e.width, e.y + e.height});
  }

 private:
  void publish() const {
    std::vector<PublishedMenuItem> published;
    const auto& items = parent_.children();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const bool separator = items[i]->isSeparator();
      published.push_back({depth_, static_cast<int>(i), separator ? "-" : items[i]->caption(),
                           separator, items[i]->hasSubmenu(), static_cast<int>(i) == highlighted_,
                           x_ + 2 * scale_, y_ + tops_[i] * scale_, x_ + (width_ - 2) * scale_,
                           y_ + tops_[i + 1] * scale_});
    }
    publishMenuItems(window_, published);
  }

  void paint() {
    const int s = scale_;
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * s * s,
                   standin::pixelOf(kButtonFace));
    const standin::Surface surface{width_ * s, height_ * s, &pixels_, nullptr};
    const os::ScaledPainter p(surface, s, {0, 0, width_, height_});
    p.outline({0, 0, width_, height_}, kEdge);
    const auto& items = parent_.children();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const RECT row{2, tops_[i], width_ - 2, tops_[i + 1]};
      if (items[i]->isSeparator()) {
        p.fill({row.left + 1, row.top + 3, row.right - 1, row.top + 4}, kEdge);
        continue;
      }
      const bool lit = static_cast<int>(i) == highlighted_;
      if (lit) p.fill(row, kHighlight);
      const std::uint32_t ink = lit ? kHighlightText : standin::pixelOf(kButtonText);
      const os::ScaledPainter inRow(surface, s, row);
      inRow.text(shownCaption(items[i]->caption()),
                 {row.left + kPadding - 2, row.top + 3, row.right, row.bottom}, menuFont(), ink,
                 TextPlacement::TopLeft);
      if (items[i]->hasSubmenu()) {
        const int mid = (row.top + row.bottom) / 2;
        for (int k = 0; k < 4; ++k)
          p.fill({row.right - 10 + k, mid - 3 + k, row.right - 9 + k, mid + 4 - k}, ink);
      }
    }
  }

  MenuItem& parent_;
  int depth_ = 0;
  int scale_ = 1;
  int x_ = 0, y_ = 0;           // on the screen
  int width_ = 0, height_ = 0;  // the game's pixels
  std::vector<int> tops_;
  std::vector<std::uint32_t> pixels_;
  int highlighted_ = -1;
  ::Window window_ = 0;
};

std::vector<std::unique_ptr<Level>>& openLevels() {
  static auto* levels = new std::vector<std::unique_ptr<Level>>;
  return *levels;
}

Level* levelOf(::Window window) {
  for (auto& level : openLevels())
    if (level->window() == window) return level.get();
  return nullptr;
}

// The submenu under the item of this level opens beside it; deeper ones close first.
void openSubmenu(std::size_t depth, int index) {
  auto& levels = openLevels();
  levels.resize(depth + 1);
  Level& level = *levels[depth];
  MenuItem& title = *level.parent().children()[static_cast<std::size_t>(index)];
  title.click();  // the captions of its items are made now
  if (title.hasSubmenu())
    levels.push_back(std::make_unique<Level>(title, static_cast<int>(depth) + 1,
                                             level.right() - 2 * scale(),
                                             level.screenTopOf(index) - 2 * scale()));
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
bool pressKey(KeySym key, MenuItem*& chosen) {
  auto& levels = openLevels();
  const std::size_t depth = levels.size() - 1;
  Level& level = *levels[depth];
  const int lit = level.highlighted();
  MenuItem* item = lit >= 0 ? level.parent().children()[static_cast<std::size_t>(lit)] : nullptr;
  switch (key) {
    case XK_Down:
    case XK_Up: {
      // With nothing lit yet, Down lights the first item and Up the last.
      const int count = static_cast<int>(level.parent().children().size());
      const int from = lit >= 0 ? lit : key == XK_Down ? -1 : count;
      level.highlight(nextItem(level, from, key == XK_Down ? 1 : -1));
      return true;
    }
    case XK_Right:
    case XK_Return:
    case XK_KP_Enter:
      if (item != nullptr && item->hasSubmenu()) {
        openSubmenu(depth, lit);
        if (depth + 1 < levels.size()) levels.back()->highlight(nextItem(*levels.back(), -1, 1));
        return true;
      }
      if (item != nullptr && key != XK_Right) {
        chosen = item;
        return false;
      }
      return true;
    case XK_Left:
      if (depth > 0) levels.pop_back();
      return true;
    case XK_Escape:
      if (depth == 0) return false;
      levels.pop_back();
      return true;
    default:
      return true;
  }
}

}  // namespace

bool isMenuWindow(::Window window) {
  return levelOf(window) != nullptr;
}

void runPopupMenu(MenuItem& root) {
  Connection& c = connection();
  if (!root.hasSubmenu()) return;
  ::Window rootReturn = 0, child = 0;
  int x = 0, y = 0, wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(c.display, c.root, &rootReturn, &child, &x, &y, &wx, &wy, &mask);
  auto& levels = openLevels();
  levels.push_back(std::make_unique<Level>(root, 0, x, y));
  // Every click goes to the menu while it is open: one elsewhere closes it.
  XGrabPointer(c.display, levels.front()->window(), 1,
               ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, 0, 0, CurrentTime);
  XGrabKeyboard(c.display, levels.front()->window(), 1, GrabModeAsync, GrabModeAsync, CurrentTime);
  MenuItem* chosen = nullptr;
  bool open = true;
  while (open) {
    XEvent event;
    if (!nextEvent(event, false)) continue;
    Level* level = levelOf(event.xany.window);
    switch (event.type) {
      case Expose:
        if (level != nullptr)
          level->expose(event.xexpose);
        else
          dispatchEvent(event);  // the program's windows still show themselves
        break;
      case MotionNotify:
      case ButtonPress:
      case ButtonRelease: {
        Level* under = nullptr;
        int index = -1;
        const int px = event.xbutton.x_root, py = event.xbutton.y_root;
        for (std::size_t depth = 0; depth < levels.size() && under == nullptr; ++depth) {
          index = levels[depth]->itemAt(px - levels[depth]->left(), py - levels[depth]->top());
          if (index < 0) continue;
          under = levels[depth].get();
          under->highlight(index);
          MenuItem& item = *under->parent().children()[static_cast<std::size_t>(index)];
          const bool isOpen = depth + 1 < levels.size() && &levels[depth + 1]->parent() == &item;
          if (item.hasSubmenu() && !isOpen) openSubmenu(depth, index);
          if (!item.hasSubmenu() && depth + 1 < levels.size()) levels.resize(depth + 1);
          if (event.type == ButtonRelease && event.xbutton.button == Button1 &&
              !item.hasSubmenu()) {
            chosen = &item;
            open = false;
          }
        }
        if (under == nullptr && event.type == ButtonPress) open = false;  // a click elsewhere
        break;
      }
      case KeyPress: {
        XKeyEvent key = event.xkey;
        open = pressKey(XLookupKeysym(&key, 0), chosen);
        break;
      }
      default:
        break;
    }
  }
  XUngrabKeyboard(c.display, CurrentTime);
  XUngrabPointer(c.display, CurrentTime);
  levels.clear();
  XFlush(c.display);
  if (chosen != nullptr) chosen->click();
}

void FormWindow::popupMenu(MenuItem& root) {
  runPopupMenu(root);
}

}  // namespace tk::x11
