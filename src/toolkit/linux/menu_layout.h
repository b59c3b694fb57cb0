// The popup menu as both Linux desktops show it: each level's rows laid out in the game's pixels,
// where a level stands on the screen, and what the keys and the pointer do to the open levels.
// Rules only: the desktops make the windows, draw the rows and carry out what these decide.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "toolkit/menu.h"
#include "winapi.h"

namespace tk::os {

// A caption as shown: "&" marks the access key, "&&" is an ampersand.
std::string shownCaption(const std::string& caption);

// One level's rows. Measured in the screen's pixels, laid out in the game's: a screen of scale
// S shows each of its pixels as S x S.
class MenuLayout {
 public:
  using Measure = std::function<int(const std::string& shownCaption)>;
  MenuLayout(const MenuItem& parent, int scale, const Measure& textWidth, int lineHeight);

  int width() const { return width_; }
  int height() const { return height_; }
  // Item `index`'s row, between the edges.
  RECT row(int index) const;
  // The item under a point of the level (the game's pixels from its corner), or -1 (separators
  // are no items).
  int itemAt(int x, int y) const;

  static constexpr int kPadding = 20;  // left and right of a caption
  static constexpr int kSeparatorHeight = 7;
  static constexpr int kArrowWidth = 12;  // room for a submenu's arrow

 private:
  std::vector<int> tops_;  // each row's top, then the bottom of the last
  std::vector<bool> separators_;
  int width_ = 0, height_ = 0;
};

// A level's size on the screen.
struct MenuSize {
  int width = 0, height = 0;
};

// The part of the screen a menu opened at a point keeps to, as Windows keeps it: the work area
// when the point lies in it, otherwise the whole monitor.
RECT menuArea(POINT at, const RECT& workArea, const RECT& monitor);
// Where the first level stands (screen pixels), in `area`: its top-left corner at the point;
// where it has no room below the point it opens above it, its bottom-left corner there, and
// where it has none on the right it opens on the left, its right edge there; where neither side
// has room it is moved back into the area.
POINT placeMenu(POINT at, MenuSize size, const RECT& area);
// Where a submenu stands: beside its title's row (`title`, on the screen), overlapping the parent
// level's edge, its first item level with the title; on the title's left where the right has no
// room for it; moved up where it would leave the area's bottom, to end there.
POINT placeSubmenu(const RECT& parent, const RECT& title, MenuSize size, const RECT& area,
                   int scale);

enum class MenuKey { Up, Down, Left, Right, Enter, Escape, Other };
// The key of an X keysym (both desktops name keys so).
MenuKey menuKeyOf(std::uint32_t keysym);

// The open levels of a menu, the root's first, and the item lit on each. A submenu's title is
// clicked each time it opens, as its captions are made then.
class MenuState {
 public:
  explicit MenuState(MenuItem& root) : levels_{{&root, -1}} {}

  std::size_t depth() const { return levels_.size(); }
  MenuItem& parentOf(std::size_t level) const { return *levels_[level].parent; }
  int highlighted(std::size_t level) const { return levels_[level].highlighted; }
  // The command chosen, once the menu has closed on a choice.
  MenuItem* chosen() const { return chosen_; }

  // What a key does, on the deepest level: Up and Down move the highlight over the items (never
  // a separator), Right and Enter open the lit submenu with its first item lit, Enter chooses a
  // lit command, Left and Escape close the deepest level (Escape the menu at the root). Returns
  // whether the menu stays open.
  bool press(MenuKey key);

  enum class Pointer { Move, Press, LeftRelease };
  // The pointer over item `index` of a level (-1: over the level but on no item): the item is
  // lit, its submenu opens and a deeper one closes; a left release on a command chooses it.
  // Returns whether the menu stays open.
  bool point(std::size_t level, int index, Pointer what);

 private:
  struct Level {
    MenuItem* parent;
    int highlighted;
  };
  void openSubmenu(std::size_t level, int index);
  int nextItem(std::size_t level, int from, int step) const;

  std::vector<Level> levels_;
  MenuItem* chosen_ = nullptr;
};

}  // namespace tk::os
