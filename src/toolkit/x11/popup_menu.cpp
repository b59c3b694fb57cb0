/*
 * Shows a popup menu as one window per open level and runs its own event loop until an item is
 * chosen or the menu is dismissed. MenuState decides what is open and lit; after each event it has
 * handled, the loop calls follow, which makes the windows match that state. The open windows are
 * kept in one list shared by the whole process, through which events find their level. The pointer
 * and keyboard are grabbed for as long as the loop runs, and the chosen item is clicked only after
 * everything is torn down.
 */
#include "toolkit/x11/popup_menu.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/linux/menu_layout.h"
#include "toolkit/linux/menu_painter.h"
#include "toolkit/x11/display_scaling.h"
#include "toolkit/x11/event_loop.h"
#include "toolkit/x11/menu_items_property.h"
#include "toolkit/x11/pixel_upload.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/window.h"
#include "toolkit/x11/window_properties.h"

namespace tk::x11 {

namespace {

using os::MenuLayout;
using os::MenuState;

// One open level: it owns its X window from construction to destruction and keeps the composed
// pixels, so that an exposed part can be put back without painting again. Positions are in screen
// pixels, while the layout is in the game's pixels and is multiplied by the scale.
class Level {
 public:
  // Laid out in the game's pixels and shown at the screen's scale; `at` on the screen.
  Level(MenuItem& parent, int depth, const MenuLayout& layout, POINT at)
      : parent_(parent), layout_(layout), depth_(depth), scale_(scale()), x_(at.x), y_(at.y) {
    Connection& c = connection();
    XSetWindowAttributes attributes{};
    // Keeps the window manager from placing or decorating the window, so it appears exactly at the
    // given point.
    attributes.override_redirect = 1;
    attributes.background_pixmap = 0;
    // StructureNotifyMask tells of another client destroying the window.
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                            StructureNotifyMask;
    window_ = XCreateWindow(c.display, c.root, x_, y_, static_cast<unsigned>(screenWidth()),
                            static_cast<unsigned>(screenHeight()), 0, c.depth, InputOutput,
                            c.visual, CWOverrideRedirect | CWBackPixmap | CWEventMask, &attributes);
    FormDesign design;
    design.caption.clear();  // untitled, as a system menu's window is
    describeWindow(window_, design, screenWidth(), screenHeight());
    // Only composes the pixels; they reach the window with the Expose event that follows mapping,
    // so they must be ready before it.
    paint();
    XMapRaised(c.display, window_);
  }
  ~Level() { XDestroyWindow(display(), window_); }
  Level(const Level&) = delete;
  Level& operator=(const Level&) = delete;

  ::Window window() const { return window_; }
  MenuItem& parent() const { return parent_; }
  RECT rect() const { return {x_, y_, x_ + screenWidth(), y_ + screenHeight()}; }
  // Item `index`'s row on the screen.
  RECT screenRow(int index) const {
    const RECT r = layout_.row(index);
    return {x_ + r.left * scale_, y_ + r.top * scale_, x_ + r.right * scale_,
            y_ + r.bottom * scale_};
  }
  bool contains(int screenX, int screenY) const {
    const RECT r = rect();
    return screenX >= r.left && screenX < r.right && screenY >= r.top && screenY < r.bottom;
  }
  // Callers check contains first: the division rounds toward zero, so a point just left of or
  // above the window would otherwise count as inside. At scale 2 with the window at x 100, screen
  // x 105 is layout x 2.
  int itemAt(int screenX, int screenY) const {
    return layout_.itemAt((screenX - x_) / scale_, (screenY - y_) / scale_);
  }

  void highlight(int index) {
    // follow calls this for every level after each event, so an unchanged highlight must cost
    // nothing.
    if (index == highlighted_) return;
    highlighted_ = index;
    paint();
    putPixels(window_, pixels_, screenWidth(), screenHeight(),
              {0, 0, screenWidth(), screenHeight()});
  }

  void expose(const XExposeEvent& e) {
    putPixels(window_, pixels_, screenWidth(), screenHeight(),
              {e.x, e.y, e.x + e.width, e.y + e.height});
  }

 private:
  int screenWidth() const { return layout_.width() * scale_; }
  int screenHeight() const { return layout_.height() * scale_; }

  // Publishes along with painting, so that the items other programs read carry the same highlight
  // as the pixels.
  void paint() {
    pixels_ = os::paintMenuLevel(parent_, layout_, highlighted_, scale_);
    publish();
  }

  void publish() const {
    std::vector<PublishedMenuItem> published;
    const auto& items = parent_.children();
    for (std::size_t i = 0; i < items.size(); ++i) {
      const bool separator = items[i]->isSeparator();
      const RECT row = screenRow(static_cast<int>(i));
      published.push_back({depth_, static_cast<int>(i), separator ? "-" : items[i]->caption(),
                           separator, items[i]->hasSubmenu(), static_cast<int>(i) == highlighted_,
                           row.left, row.top, row.right, row.bottom});
    }
    publishMenuItems(window_, published);
  }

  // Held by reference, so the item must outlive the level; follow compares its address to tell
  // whether the level still fits.
  MenuItem& parent_;
  MenuLayout layout_;
  int depth_ = 0;
  int scale_ = 1;
  int x_ = 0, y_ = 0;  // on the screen
  std::vector<std::uint32_t> pixels_;
  int highlighted_ = -1;
  ::Window window_ = 0;
};

// Allocated once and never freed, so no level's destructor calls Xlib while the process's static
// objects are being destroyed.
std::vector<std::unique_ptr<Level>>& openLevels() {
  static auto* levels = new std::vector<std::unique_ptr<Level>>;
  return *levels;
}

Level* levelOf(::Window window) {
  for (auto& level : openLevels())
    if (level->window() == window) return level.get();
  return nullptr;
}

// The windows made to show the menu's open levels, the first at `pointer`: the ones of levels
// closed go, the ones of levels opened come, each lit as its level is.
void follow(const MenuState& state, POINT pointer) {
  auto& levels = openLevels();
  // Counts the leading levels that still show the same parent item. If levels A, B, C are open and
  // the state now holds A, D, one is kept, B and C are destroyed, and D is created below.
  std::size_t kept = 0;
  while (kept < levels.size() && kept < state.depth() &&
         &levels[kept]->parent() == &state.parentOf(kept))
    ++kept;
  levels.resize(kept);
  const int s = scale();
  // Kept off the panels of the monitor the game stands on, as Windows keeps a menu opened in
  // the work area.
  const RECT area = os::menuArea(pointer, workArea(), primaryMonitorRect());
  while (levels.size() < state.depth()) {
    const std::size_t depth = levels.size();
    MenuItem& parent = state.parentOf(depth);
    const MenuLayout layout = os::layOutMenuLevel(parent, s);
    const os::MenuSize size{layout.width() * s, layout.height() * s};
    // The first level is placed by the pointer, each deeper one beside the row that opened it. The
    // levels are added in order, so the last in the list is the new one's parent.
    const POINT at = depth == 0
                         ? os::placeMenu(pointer, size, area)
                         : os::placeSubmenu(levels.back()->rect(),
                                            levels.back()->screenRow(state.highlighted(depth - 1)),
                                            size, area, s);
    levels.push_back(std::make_unique<Level>(parent, static_cast<int>(depth), layout, at));
  }
  for (std::size_t depth = 0; depth < levels.size(); ++depth)
    levels[depth]->highlight(state.highlighted(depth));
}

// The deepest level under a point of the screen, as the submenus lie above their parents.
bool pointAt(MenuState& state, int x, int y, MenuState::Pointer what, bool& found) {
  auto& levels = openLevels();
  for (std::size_t depth = levels.size(); depth-- > 0;) {
    if (!levels[depth]->contains(x, y)) continue;
    found = true;
    return state.point(depth, levels[depth]->itemAt(x, y), what);
  }
  // Outside the levels the state is left alone and the menu stays open; the caller decides whether
  // a press there closes it.
  found = false;
  return true;
}

}  // namespace

bool isMenuWindow(::Window window) {
  return levelOf(window) != nullptr;
}

void runPopupMenu(MenuItem& root) {
  Connection& c = connection();
  // An item without children has nothing to show, so it returns before any window or grab is made.
  if (!root.hasSubmenu()) return;
  ::Window rootReturn = 0, child = 0;
  POINT pointer{};
  int wx = 0, wy = 0;
  unsigned mask = 0;
  XQueryPointer(c.display, c.root, &rootReturn, &child, &pointer.x, &pointer.y, &wx, &wy, &mask);
  MenuState state(root);
  // Must come before the grabs, which are made on the first level's window.
  follow(state, pointer);
  auto& levels = openLevels();
  // Every click goes to the menu while it is open: one elsewhere closes it.
  XGrabPointer(c.display, levels.front()->window(), 1,
               ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
               GrabModeAsync, 0, 0, CurrentTime);
  XGrabKeyboard(c.display, levels.front()->window(), 1, GrabModeAsync, GrabModeAsync, CurrentTime);
  bool open = true;
  while (open) {
    XEvent event;
    // With false no timer tick runs while the menu is open.
    if (!nextEvent(event, false)) continue;
    switch (event.type) {
      case Expose:
        if (Level* level = levelOf(event.xany.window))
          level->expose(event.xexpose);
        else
          dispatchEvent(event);  // the program's windows still show themselves
        break;
      case MotionNotify:
      case ButtonPress:
      case ButtonRelease: {
        // The release of a button other than the left is passed on as a mere move, not as a
        // LeftRelease.
        const auto what = event.type == MotionNotify        ? MenuState::Pointer::Move
                          : event.type == ButtonPress       ? MenuState::Pointer::Press
                          : event.xbutton.button == Button1 ? MenuState::Pointer::LeftRelease
                                                            : MenuState::Pointer::Move;
        bool found = false;
        // Motion and button events have the same layout up to the root coordinates, so xbutton
        // serves for both. Root coordinates are needed because the event may be reported relative
        // to any of the program's windows.
        open = pointAt(state, event.xbutton.x_root, event.xbutton.y_root, what, found);
        if (!found && event.type == ButtonPress) open = false;  // a click elsewhere
        break;
      }
      // Closing a submenu in follow also brings this event, but its level has left the list by
      // then, so levelOf finds nothing and the menu stays open.
      case DestroyNotify:
        // Another client took a level away, and the grab with it: the menu closes, as when
        // dismissed.
        if (levelOf(event.xdestroywindow.window) != nullptr) open = false;
        break;
      case KeyPress: {
        XKeyEvent key = event.xkey;
        open = state.press(os::menuKeyOf(static_cast<std::uint32_t>(XLookupKeysym(&key, 0))));
        break;
      }
      default:
        break;
    }
    // The pointer position is the one read at the start, so the menu does not wander with the
    // mouse.
    if (open) follow(state, pointer);
  }
  XUngrabKeyboard(c.display, CurrentTime);
  XUngrabPointer(c.display, CurrentTime);
  // The windows and grabs go before the click: its handler may run a loop of its own or open
  // another menu, which uses this same list and must find it empty.
  levels.clear();
  XFlush(c.display);
  if (state.chosen() != nullptr) state.chosen()->click();
}

void FormWindow::popupMenu(MenuItem& root) {
  runPopupMenu(root);
}

}  // namespace tk::x11
