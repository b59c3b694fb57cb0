/*
 * Turns a menu's items into rows, finds where its levels stand on the screen and follows keys and
 * pointer through the open levels. MenuLayout works in the game's pixels, the placing functions in
 * the screen's. MenuState holds a stack with the root at the bottom: press acts on the top level,
 * point on the level it is given, and both open submenus through openSubmenu. A false result
 * closes the menu, and chosen_ stays null unless a command was picked.
 */
#include "toolkit/linux/menu_layout.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

namespace tk::os {

std::string shownCaption(const std::string& caption) {
  std::string shown;
  for (std::size_t i = 0; i < caption.size(); ++i) {
    // The character after the mark is copied unexamined, so "&&" gives one "&"; a last "&" has
    // nothing to mark and is shown.
    if (caption[i] == '&' && i + 1 < caption.size()) ++i;
    shown += caption[i];
  }
  return shown;
}

MenuLayout::MenuLayout(const MenuItem& parent, int scale, const Measure& textWidth,
                       int lineHeight) {
  const int s = std::max(scale, 1);
  // Rounded up so that the text fits: a line of 25 screen pixels at scale 2 takes 13, and the row
  // 19.
  const int itemHeight = (lineHeight + s - 1) / s + 6;
  int widest = 0, top = 2;
  for (const MenuItem* item : parent.children()) {
    tops_.push_back(top);
    separators_.push_back(item->isSeparator());
    top += item->isSeparator() ? kSeparatorHeight : itemHeight;
    if (!item->isSeparator())
      widest = std::max(widest, (textWidth(shownCaption(item->caption())) + s - 1) / s);
  }
  tops_.push_back(top);
  width_ = widest + 2 * kPadding + kArrowWidth;
  height_ = top + 2;
}

RECT MenuLayout::row(int index) const {
  const auto i = static_cast<std::size_t>(index);
  return {2, tops_[i], width_ - 2, tops_[i + 1]};
}

int MenuLayout::itemAt(int x, int y) const {
  if (x < 0 || x >= width_) return -1;
  for (std::size_t i = 0; i + 1 < tops_.size(); ++i)
    if (y >= tops_[i] && y < tops_[i + 1]) return separators_[i] ? -1 : static_cast<int>(i);
  return -1;
}

namespace {

// Where the menu is larger than the area, max keeps clamp's bounds in order and the menu's
// top-left corner goes to the area's.
POINT keptIn(POINT at, MenuSize size, const RECT& area) {
  return {std::clamp(at.x, area.left, std::max(area.left, area.right - size.width)),
          std::clamp(at.y, area.top, std::max(area.top, area.bottom - size.height))};
}

}  // namespace

RECT menuArea(POINT at, const RECT& workArea, const RECT& monitor) {
  const bool inside = at.x >= workArea.left && at.x < workArea.right && at.y >= workArea.top &&
                      at.y < workArea.bottom;
  return inside ? workArea : monitor;
}

POINT placeMenu(POINT at, MenuSize size, const RECT& area) {
  POINT corner = at;
  if (at.x + size.width > area.right) corner.x = at.x - size.width;
  if (at.y + size.height > area.bottom) corner.y = at.y - size.height;
  return keptIn(corner, size, area);
}

POINT placeSubmenu(const RECT& parent, const RECT& title, MenuSize size, const RECT& area,
                   int scale) {
  // Equals the margin above a level's first row at the screen's scale, so raising the submenu by
  // it puts that row level with the title.
  const int overlap = 2 * scale;
  int x = parent.right - overlap;
  if (x + size.width > area.right && parent.left + overlap - size.width >= area.left)
    x = parent.left + overlap - size.width;
  return keptIn({x, title.top - overlap}, size, area);
}

MenuKey menuKeyOf(std::uint32_t keysym) {
  switch (keysym) {
    case XKB_KEY_Up:
      return MenuKey::Up;
    case XKB_KEY_Down:
      return MenuKey::Down;
    case XKB_KEY_Left:
      return MenuKey::Left;
    case XKB_KEY_Right:
      return MenuKey::Right;
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
      return MenuKey::Enter;
    case XKB_KEY_Escape:
      return MenuKey::Escape;
    default:
      return MenuKey::Other;
  }
}

void MenuState::openSubmenu(std::size_t level, int index) {
  levels_.resize(level + 1);
  MenuItem& title = *levels_[level].parent->children()[static_cast<std::size_t>(index)];
  title.click();  // the captions of its items are made now
  // Tested after the click, so a title that has no submenu by then opens no level.
  if (title.hasSubmenu()) levels_.push_back({&title, -1});
}

int MenuState::nextItem(std::size_t level, int from, int step) const {
  const auto& items = levels_[level].parent->children();
  const int count = static_cast<int>(items.size());
  int index = from;
  for (int tried = 0; tried < count; ++tried) {
    // The second modulo is for steps back, as C++ keeps the sign: from 0 of 3 items, -1 becomes 2.
    // A start of -1 or `count` enters at the first or last item.
    index = ((index + step) % count + count) % count;
    if (!items[static_cast<std::size_t>(index)]->isSeparator()) return index;
  }
  return -1;
}

bool MenuState::press(MenuKey key) {
  // Cannot wrap below zero: the root's level stays, as Left and Escape pop only deeper ones.
  const std::size_t deepest = levels_.size() - 1;
  Level& level = levels_[deepest];
  const int lit = level.highlighted;
  MenuItem* item = lit >= 0 ? level.parent->children()[static_cast<std::size_t>(lit)] : nullptr;
  switch (key) {
    case MenuKey::Down:
    case MenuKey::Up: {
      // With nothing lit yet, Down lights the first item and Up the last.
      const int count = static_cast<int>(level.parent->children().size());
      const int from = lit >= 0 ? lit : key == MenuKey::Down ? -1 : count;
      level.highlighted = nextItem(deepest, from, key == MenuKey::Down ? 1 : -1);
      return true;
    }
    case MenuKey::Right:
    case MenuKey::Enter:
      if (item != nullptr && item->hasSubmenu()) {
        openSubmenu(deepest, lit);
        // The click may lead to no new level, and adding one may move the vector's storage, so
        // `level` must not be used from here.
        if (levels_.size() > deepest + 1)
          levels_.back().highlighted = nextItem(levels_.size() - 1, -1, 1);
        return true;
      }
      if (item != nullptr && key == MenuKey::Enter) {
        chosen_ = item;
        return false;
      }
      return true;
    case MenuKey::Left:
      if (deepest > 0) levels_.pop_back();
      return true;
    case MenuKey::Escape:
      if (deepest == 0) return false;
      levels_.pop_back();
      return true;
    case MenuKey::Other:
      return true;
  }
  return true;
}

bool MenuState::point(std::size_t level, int index, Pointer what) {
  // On no item the lit row and the open submenus stay, so crossing a separator closes nothing.
  if (level >= levels_.size() || index < 0) return true;
  levels_[level].highlighted = index;
  MenuItem& item = *levels_[level].parent->children()[static_cast<std::size_t>(index)];
  // Moving within an open title's row must not click it again, nor close the levels under it.
  const bool isOpen = level + 1 < levels_.size() && levels_[level + 1].parent == &item;
  if (item.hasSubmenu() && !isOpen) openSubmenu(level, index);
  if (!item.hasSubmenu()) levels_.resize(level + 1);
  if (what == Pointer::LeftRelease && !item.hasSubmenu()) {
    chosen_ = &item;
    return false;
  }
  return true;
}

}  // namespace tk::os
