// The popup menu of the Linux desktops: its rows, where its levels stand, and what the keys and
// the pointer do to it.
#include "toolkit/linux/menu_layout.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <memory>
#include <string>
#include <vector>

#include "rect_text.h"

namespace {

using tk::MenuItem;
using tk::os::MenuKey;
using tk::os::MenuLayout;
using tk::os::MenuState;

// A menu of items made from captions; "-" is a separator.
struct Menu {
  // Every item gets its own allocation, so the reference that add returns, and TestMenu's pointer
  // to B, stay good when the vector grows.
  std::vector<std::unique_ptr<MenuItem>> items;
  // The caption doubles as the item's name. The returned item can be passed back as the parent of
  // further items, which is how a submenu is built.
  MenuItem& add(MenuItem& parent, const std::string& caption) {
    items.push_back(std::make_unique<MenuItem>(caption, caption));
    parent.add(*items.back());
    return *items.back();
  }
};

// Seven screen pixels a character, as a fixed-width face would measure.
int sevenEach(const std::string& shown) {
  // Counts bytes, not characters, so a caption measured with it has to be ASCII for the widths
  // expected below to hold.
  return 7 * static_cast<int>(shown.size());
}

struct RowCase {
  const char* name;
  int scale;
  std::vector<RECT> rows;  // the game's pixels
  // Of the whole menu, with the 2 pixels of frame on every side that the rows leave free.
  int width, height;
};

TEST(MenuLayout, RowsStackItemsAndSeparatorsInTheGamesPixels) {
  MenuItem root("root", "");
  Menu menu;
  // The marks take no width: "&Bc" measures as two characters and "&&" as one.
  for (const char* caption : {"A", "-", "&Bc", "&&"}) menu.add(root, caption);
  // Lines of 13 screen pixels; the widest caption shown is "Bc" (14 screen pixels).
  const RowCase cases[] = {
      {"scale 1", 1, {{2, 2, 64, 21}, {2, 21, 64, 28}, {2, 28, 64, 47}, {2, 47, 64, 66}}, 66, 68},
      // 13 / 2 rounds up to 7 rows and 14 / 2 to 7 columns.
      {"scale 2", 2, {{2, 2, 57, 15}, {2, 15, 57, 22}, {2, 22, 57, 35}, {2, 35, 57, 48}}, 59, 50},
      {"scale 3", 3, {{2, 2, 55, 13}, {2, 13, 55, 20}, {2, 20, 55, 31}, {2, 31, 55, 42}}, 57, 44},
  };
  // A row is the text's height plus 6, a separator 7, and the width the widest text plus 48; the
  // text is divided by the scale, rounding up, while the other sizes stay as they are in the
  // game's pixels. At scale 3 the text is 13 / 3 = 5 high and 14 / 3 = 5 wide: rows of 11, from 2
  // to 2 + 5 + 48 = 55 across, and a total height of 2 + 11 + 7 + 11 + 11 + 2 = 44.
  for (const RowCase& c : cases) {
    const MenuLayout layout(root, c.scale, sevenEach, 13);
    EXPECT_EQ(layout.width(), c.width) << c.name;
    EXPECT_EQ(layout.height(), c.height) << c.name;
    // RECT has no equality operator, so the rows are compared as text.
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(rectText(layout.row(static_cast<int>(i))), rectText(c.rows[i]))
          << c.name << " row " << i;
  }
}

TEST(MenuLayout, OnlyItemsAreUnderThePointer) {
  MenuItem root("root", "");
  Menu menu;
  for (const char* caption : {"A", "-", "B"}) menu.add(root, caption);
  const MenuLayout layout(root, 1, sevenEach, 13);  // rows 2..21, 21..28, 28..47; 59 wide
  struct Case {
    int x, y, item;
  };
  // A row holds its top edge but not its bottom one: y 20 is still item 0 and y 21 belongs to the
  // separator. Separators give -1 yet keep their place in the count, so "B" is item 2. Sideways
  // the menu's full width counts, frame included: x 58 lies past the row's right edge at 57 and
  // still hits, x 59 does not.
  const Case cases[] = {
      {10, 2, 0},   {10, 20, 0}, {10, 21, -1}, {10, 27, -1}, {10, 28, 2},  {58, 46, 2},
      {10, 47, -1}, {10, 1, -1}, {-1, 10, -1}, {59, 10, -1}, {10, -5, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(layout.itemAt(c.x, c.y), c.item) << "at " << c.x << "," << c.y;
}

TEST(MenuLayout, AccessKeyMarksAreNotShown) {
  EXPECT_EQ(tk::os::shownCaption("&Version"), "Version");
  EXPECT_EQ(tk::os::shownCaption("A && B"), "A & B");
  // With no character after it to mark, the sign stays as text.
  EXPECT_EQ(tk::os::shownCaption("end&"), "end&");
  EXPECT_EQ(tk::os::shownCaption("終了(&X)"), "終了(X)");
}

struct PlaceCase {
  const char* name;
  // The pointer, where the menu's top-left corner goes if there is room.
  POINT at;
  RECT area;
  POINT expected;
};

// The two axes are settled apart. If the menu would pass the far edge it flips to end at the
// pointer, and what then passes the near edge is moved onto it: at x 1000, 1000 + 100 is beyond
// 1024, so it opens at 900. Touching the edge still fits, as 924 + 100 = 1024 does. In the area 60
// high, y 30 flips to -20 and is moved to 0, not to 10 where the menu would also fit.
TEST(MenuPlacement, TheMenuOpensBelowAndRightOfThePointerOrFlipsAsWindowsFlipsIt) {
  const tk::os::MenuSize size{100, 50};
  const RECT screen{0, 0, 1024, 768};
  const RECT second{1024, 0, 2048, 768};  // a screen whose origin is not the corner
  const RECT work{0, 0, 1024, 742};       // above a panel 26 pixels high
  const PlaceCase cases[] = {
      {"inside", {10, 10}, screen, {10, 10}},
      {"no room on the right: opens on the left", {1000, 10}, screen, {900, 10}},
      {"no room below: opens above", {10, 750}, screen, {10, 700}},
      {"no room in the corner: opens above on the left", {1023, 767}, screen, {923, 717}},
      {"left and top edges", {-5, -7}, screen, {0, 0}},
      {"exactly fits", {924, 718}, screen, {924, 718}},
      {"left edge of a screen beside another", {1000, 300}, second, {1024, 300}},
      {"right edge of a screen beside another", {2040, 300}, second, {1940, 300}},
      {"a screen smaller than the menu", {30, 20}, {0, 0, 80, 40}, {0, 0}},
      // The bubble's text stands 30 pixels above the panel: the menu opens above the pointer.
      {"above the panel", {500, 712}, work, {500, 662}},
      {"exactly fits above the panel", {500, 692}, work, {500, 692}},
      {"one pixel too low for the room above the panel", {500, 693}, work, {500, 643}},
      // Room on neither side of the point: moved into the area.
      {"no room above either", {500, 30}, {0, 0, 1024, 60}, {500, 0}},
      {"no room on the left either", {60, 10}, {0, 0, 120, 768}, {0, 10}},
  };
  for (const PlaceCase& c : cases)
    EXPECT_EQ(pointText(tk::os::placeMenu(c.at, size, c.area)), pointText(c.expected)) << c.name;
}

// The work area holds its left and top edges but not its right and bottom ones: y 741 is inside
// and y 742 already belongs to the panel. A point outside the monitor as well, such as x 1024,
// still gets the monitor.
TEST(MenuPlacement, AMenuOpenedInTheWorkAreaKeepsToItAndOneOutsideToTheMonitor) {
  const RECT monitor{0, 0, 1024, 768}, work{0, 24, 1024, 742};
  struct Case {
    POINT at;
    RECT area;
  };
  const Case cases[] = {
      {{500, 400}, work},    {{0, 24}, work},      {{1023, 741}, work},
      {{500, 742}, monitor}, {{500, 10}, monitor}, {{1024, 400}, monitor},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rectText(tk::os::menuArea(c.at, work, monitor)), rectText(c.area)) << pointText(c.at);
}

struct SubmenuCase {
  const char* name;
  // Both in screen pixels: the open menu's box, and within it the row whose submenu is to be
  // placed.
  RECT parent, title;
  int scale;
  RECT area;
  POINT expected;
};

// The submenu starts at the title's right edge and 2 * scale above its top, so that its first row,
// which lies that far inside the frame, lines up with the title: 120 - 2 = 118 at scale 1, 140 - 4
// = 136 at scale 2. Without room on the right it ends at the title's left edge, 902 - 100 = 802.
// Unlike the popup itself it does not flip upwards but slides: 728 + 60 passes 768, so it stands
// at 708.
TEST(MenuPlacement, ASubmenuOpensBesideItsTitleOnTheSideWithRoom) {
  const tk::os::MenuSize size{100, 60};
  const RECT screen{0, 0, 1024, 768};
  const RECT work{0, 0, 1024, 742};  // above a panel 26 pixels high
  const SubmenuCase cases[] = {
      {"right of the title", {300, 100, 400, 200}, {302, 120, 398, 140}, 1, screen, {398, 118}},
      {"right, at scale 2", {300, 100, 500, 300}, {304, 140, 496, 180}, 2, screen, {496, 136}},
      {"exactly fits on the right",
       {826, 100, 926, 200},
       {828, 120, 924, 140},
       1,
       screen,
       {924, 118}},
      {"left where the right has no room",
       {900, 100, 1000, 200},
       {902, 120, 998, 140},
       1,
       screen,
       {802, 118}},
      {"left at scale 2", {850, 100, 1010, 300}, {854, 140, 1006, 180}, 2, screen, {754, 136}},
      {"up where the bottom has no room",
       {300, 600, 400, 760},
       {302, 730, 398, 750},
       1,
       screen,
       {398, 708}},
      // Room on neither side: kept on the screen on the right.
      {"no room on either side",
       {-20, 100, 1010, 200},
       {-18, 120, 1008, 140},
       1,
       screen,
       {924, 118}},
      // The high-score list beside the menu's first item, the menu opened above the panel:
      // slid up to end at the work area's bottom, not the screen's.
      {"up to the work area's bottom",
       {500, 662, 600, 742},
       {502, 700, 598, 720},
       1,
       work,
       {598, 682}},
      {"up to the work area's bottom at scale 2",
       {500, 582, 700, 742},
       {504, 700, 696, 740},
       2,
       work,
       {696, 682}},
      {"on the left, up to the work area's bottom",
       {900, 662, 1000, 742},
       {902, 700, 998, 720},
       1,
       work,
       {802, 682}},
  };
  for (const SubmenuCase& c : cases)
    EXPECT_EQ(pointText(tk::os::placeSubmenu(c.parent, c.title, size, c.area, c.scale)),
              pointText(c.expected))
        << c.name;
}

TEST(MenuKeys, TheKeysOfBothDesktopsNameTheMenusKeys) {
  struct Case {
    // The symbol the keyboard layout gives, not the key's code.
    std::uint32_t keysym;
    MenuKey key;
  };
  const Case cases[] = {
      {XKB_KEY_Up, MenuKey::Up},         {XKB_KEY_Down, MenuKey::Down},
      {XKB_KEY_Left, MenuKey::Left},     {XKB_KEY_Right, MenuKey::Right},
      {XKB_KEY_Return, MenuKey::Enter},  {XKB_KEY_KP_Enter, MenuKey::Enter},
      {XKB_KEY_Escape, MenuKey::Escape}, {XKB_KEY_space, MenuKey::Other},
      {XKB_KEY_a, MenuKey::Other},       {XKB_KEY_Tab, MenuKey::Other},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tk::os::menuKeyOf(c.keysym), c.key) << "keysym " << c.keysym;
}

// root: A, -, B (B1, -, B2), C, -
struct TestMenu {
  MenuItem root{"root", ""};
  Menu menu;
  MenuItem* b = nullptr;
  int bOpened = 0;
  // The tests go by index with separators counted: in the root A is 0, B 2 and C 3; in the submenu
  // B1 is 0 and B2 is 2. The separator at the root's end makes wrapping round pass over one too.
  TestMenu() {
    menu.add(root, "A");
    menu.add(root, "-");
    b = &menu.add(root, "B");
    menu.add(*b, "B1");
    menu.add(*b, "-");
    menu.add(*b, "B2");
    menu.add(root, "C");
    menu.add(root, "-");
    // The handler keeps this object's address, so a TestMenu has to stay where it was built.
    b->onClick = [this] { ++bOpened; };
  }
};

struct KeyCase {
  const char* name;
  std::vector<MenuKey> keys;
  bool open;
  // The number of levels showing: 1 is the root alone.
  std::size_t depth;   // while open
  // An index on that level, -1 when nothing is lit.
  int lit;             // on the deepest level, while open
  const char* chosen;  // once closed, or null
  // How often B's onClick ran, once per opening of its submenu.
  int bOpened;
};

TEST(MenuKeys, KeysMoveOverItemsOpenAndCloseLevelsAndChoose) {
  using K = MenuKey;
  // The longest choice, traced: Down lights A, Down passes the separator to B, Right opens the
  // submenu with B1 lit, Up wraps to B2, and Enter chooses it and closes the menu.
  const KeyCase cases[] = {
      {"Down lights the first", {K::Down}, true, 1, 0, nullptr, 0},
      {"Up lights the last, past a separator", {K::Up}, true, 1, 3, nullptr, 0},
      {"Down passes a separator", {K::Down, K::Down}, true, 1, 2, nullptr, 0},
      {"Down wraps past the last separator",
       {K::Down, K::Down, K::Down, K::Down},
       true,
       1,
       0,
       nullptr,
       0},
      {"Up passes a separator", {K::Up, K::Up}, true, 1, 2, nullptr, 0},
      {"Up wraps", {K::Down, K::Up}, true, 1, 3, nullptr, 0},
      {"Right opens the submenu, its first lit",
       {K::Down, K::Down, K::Right},
       true,
       2,
       0,
       nullptr,
       1},
      {"Enter opens the submenu", {K::Down, K::Down, K::Enter}, true, 2, 0, nullptr, 1},
      {"Down in the submenu passes its separator",
       {K::Down, K::Down, K::Right, K::Down},
       true,
       2,
       2,
       nullptr,
       1},
      {"Left closes the submenu, its title still lit",
       {K::Down, K::Down, K::Right, K::Left},
       true,
       1,
       2,
       nullptr,
       1},
      {"Escape closes the submenu only",
       {K::Down, K::Down, K::Right, K::Escape},
       true,
       1,
       2,
       nullptr,
       1},
      {"the submenu opened again",
       {K::Down, K::Down, K::Right, K::Left, K::Right},
       true,
       2,
       0,
       nullptr,
       2},
      {"Left at the root does nothing", {K::Down, K::Left}, true, 1, 0, nullptr, 0},
      {"Right on a command does nothing", {K::Down, K::Right}, true, 1, 0, nullptr, 0},
      {"Right with nothing lit", {K::Right}, true, 1, -1, nullptr, 0},
      {"Enter with nothing lit", {K::Enter}, true, 1, -1, nullptr, 0},
      {"another key", {K::Down, K::Other}, true, 1, 0, nullptr, 0},
      {"Escape at the root closes the menu", {K::Escape}, false, 0, 0, nullptr, 0},
      {"Enter chooses a command", {K::Down, K::Enter}, false, 0, 0, "A", 0},
      {"Enter chooses in the submenu",
       {K::Down, K::Down, K::Right, K::Up, K::Enter},
       false,
       0,
       0,
       "B2",
       1},
      {"Enter on the last", {K::Up, K::Enter}, false, 0, 0, "C", 0},
  };
  for (const KeyCase& c : cases) {
    // A fresh menu for each case, so that the count of openings starts at zero.
    TestMenu m;
    MenuState state(m.root);
    bool open = true;
    for (MenuKey key : c.keys) {
      // A press that returns false has closed the menu, so no key may follow it. The assertion
      // ends the whole test, not just this case.
      ASSERT_TRUE(open) << c.name << ": closed before its last key";
      open = state.press(key);
    }
    EXPECT_EQ(open, c.open) << c.name;
    EXPECT_EQ(m.bOpened, c.bOpened) << c.name;
    // Depth and lit item have a meaning only while the menu is open; the zeros in the rows of
    // closed menus are not checked.
    if (c.open) {
      EXPECT_EQ(state.depth(), c.depth) << c.name;
      EXPECT_EQ(state.highlighted(state.depth() - 1), c.lit) << c.name;
      EXPECT_EQ(state.chosen(), nullptr) << c.name;
    } else if (c.chosen == nullptr) {
      // Closed by Escape, with nothing chosen.
      EXPECT_EQ(state.chosen(), nullptr) << c.name;
    } else {
      ASSERT_NE(state.chosen(), nullptr) << c.name;
      EXPECT_EQ(state.chosen()->caption(), c.chosen) << c.name;
    }
  }
}

// The search for an item to light has to give up after one round, or a level like this would keep
// it going for ever. With nothing lit, Enter leaves the menu open.
TEST(MenuKeys, ALevelOfSeparatorsOnlyHasNothingToLight) {
  MenuItem root("root", "");
  Menu menu;
  menu.add(root, "-");
  menu.add(root, "-");
  MenuState state(root);
  EXPECT_TRUE(state.press(MenuKey::Down));
  EXPECT_EQ(state.highlighted(0), -1);
  EXPECT_TRUE(state.press(MenuKey::Up));
  EXPECT_EQ(state.highlighted(0), -1);
  EXPECT_TRUE(state.press(MenuKey::Enter));
  EXPECT_EQ(state.chosen(), nullptr);
}

TEST(MenuPointer, ThePointerLightsOpensAndChooses) {
  using P = MenuState::Pointer;
  TestMenu m;
  // One state goes through the whole test, so each step starts from what the one before it left.
  MenuState state(m.root);
  // The arguments are the level, the item's index on it (-1 for none, as itemAt gives for a
  // separator) and what the pointer did; false comes back once the menu closes.
  EXPECT_TRUE(state.point(0, 0, P::Move));
  EXPECT_EQ(state.highlighted(0), 0);
  EXPECT_EQ(state.depth(), 1u);

  // Resting on the title opens its submenu once; moving within it opens nothing more.
  EXPECT_TRUE(state.point(0, 2, P::Move));
  EXPECT_TRUE(state.point(0, 2, P::Move));
  // Asserted, because the lines after it ask about level 1, which exists only with the submenu
  // open.
  ASSERT_EQ(state.depth(), 2u);
  EXPECT_EQ(&state.parentOf(1), m.b);
  // Opened by the pointer, the submenu has nothing lit, whereas Right and Enter light its first
  // item.
  EXPECT_EQ(state.highlighted(1), -1);
  EXPECT_EQ(m.bOpened, 1);
  // A release on the title keeps the menu open.
  EXPECT_TRUE(state.point(0, 2, P::LeftRelease));
  EXPECT_EQ(state.depth(), 2u);

  // Over the submenu's separator: nothing changes.
  EXPECT_TRUE(state.point(1, -1, P::Press));
  EXPECT_EQ(state.depth(), 2u);
  EXPECT_TRUE(state.point(1, 2, P::Move));
  EXPECT_EQ(state.highlighted(1), 2);

  // Back on a command of the root: the submenu closes, and opens afresh after.
  EXPECT_TRUE(state.point(0, 3, P::Move));
  EXPECT_EQ(state.depth(), 1u);
  EXPECT_TRUE(state.point(0, 2, P::Press));
  EXPECT_EQ(state.depth(), 2u);
  // Opening it again runs the title's onClick again.
  EXPECT_EQ(m.bOpened, 2);

  // A press does not choose; the left button's release does.
  EXPECT_TRUE(state.point(1, 0, P::Press));
  EXPECT_EQ(state.chosen(), nullptr);
  EXPECT_FALSE(state.point(1, 0, P::LeftRelease));
  ASSERT_NE(state.chosen(), nullptr);
  EXPECT_EQ(state.chosen()->caption(), "B1");
}

}  // namespace
