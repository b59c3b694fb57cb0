// The message box of the Linux desktops: its size for its text, its button, what closes it.
#include "toolkit/linux/message_box_layout.h"

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <string>

#include "rect_text.h"

namespace {

using tk::os::MessageBoxButton;
using tk::os::MessageBoxLayout;

// Six screen pixels a byte, as a fixed-width face would measure one line.
int sixEach(const std::string& line) {
  return 6 * static_cast<int>(line.size());
}

struct BoxCase {
  const char* name;
  std::string message;
  int scale, lineHeight;
  int width, height;
  RECT textBox, button;
};

TEST(MessageBoxLayout, TheBoxFitsItsTextAndButtonWithinItsWidest) {
  // Margins of 16, the button 75 x 23.
  const BoxCase cases[] = {
      // 30 x 6 = 180 wide; one line.
      {"one line", std::string(30, 'x'), 1, 12, 212, 83, {16, 16, 196, 28}, {68, 44, 143, 67}},
      // Narrower than the button and its margins.
      {"short", "Overflow", 1, 12, 107, 83, {16, 16, 91, 28}, {16, 44, 91, 67}},
      // Never wider than 600.
      {"long", std::string(200, 'x'), 1, 12, 600, 83, {16, 16, 584, 28}, {262, 44, 337, 67}},
      // Three lines, as many lines high.
      {"three lines", "ab\ncd\nef", 1, 12, 107, 107, {16, 16, 91, 52}, {16, 68, 91, 91}},
      // At scale 2, 180 and 12 screen pixels are 90 and 6 of the game's.
      {"scale 2", std::string(30, 'x'), 2, 12, 122, 77, {16, 16, 106, 22}, {23, 38, 98, 61}},
      // At scale 4, 366 and 13 screen pixels round up to 92 and 4.
      {"scale 4", std::string(61, 'x'), 4, 13, 124, 75, {16, 16, 108, 20}, {24, 36, 99, 59}},
  };
  for (const BoxCase& c : cases) {
    const MessageBoxLayout box =
        tk::os::layOutMessageBox(c.message, c.scale, sixEach, c.lineHeight);
    EXPECT_EQ(box.width, c.width) << c.name;
    EXPECT_EQ(box.height, c.height) << c.name;
    EXPECT_EQ(rectText(box.text), rectText(c.textBox)) << c.name;
    EXPECT_EQ(rectText(box.button), rectText(c.button)) << c.name;
  }
}

TEST(MessageBoxButton, APressAndReleaseOnTheButtonCloseTheBox) {
  const RECT button{20, 40, 95, 63};
  struct Step {
    int x, y;
    bool left;
  };
  struct Case {
    const char* name;
    Step press, release;
    bool closes;
  };
  const Case cases[] = {
      {"left on the button", {20, 40, true}, {94, 62, true}, true},
      {"pressed beside it", {19, 40, true}, {30, 50, true}, false},
      {"released beside it", {30, 50, true}, {95, 50, true}, false},
      {"released below it", {30, 50, true}, {30, 63, true}, false},
      {"the right button", {30, 50, false}, {30, 50, false}, false},
      {"pressed right, released left", {30, 50, false}, {30, 50, true}, false},
      {"pressed left, released right", {30, 50, true}, {30, 50, false}, false},
  };
  for (const Case& c : cases) {
    MessageBoxButton b(button);
    b.press(c.press.x, c.press.y, c.press.left);
    EXPECT_EQ(b.release(c.release.x, c.release.y, c.release.left), c.closes) << c.name;
  }
  // A second press elsewhere forgets the first.
  MessageBoxButton b(button);
  b.press(30, 50, true);
  b.press(5, 5, true);
  EXPECT_FALSE(b.release(30, 50, true));
  // A release closes once: the next one needs a press of its own.
  b.press(30, 50, true);
  EXPECT_TRUE(b.release(30, 50, true));
  EXPECT_FALSE(b.release(30, 50, true));
}

TEST(MessageBoxKeys, EnterEscapeAndSpaceCloseTheBox) {
  struct Case {
    std::uint32_t keysym;
    bool closes;
  };
  const Case cases[] = {
      {XKB_KEY_Return, true}, {XKB_KEY_KP_Enter, true}, {XKB_KEY_Escape, true},
      {XKB_KEY_space, true},  {XKB_KEY_a, false},       {XKB_KEY_Tab, false},
      {XKB_KEY_Down, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tk::os::closesMessageBox(c.keysym), c.closes) << "keysym " << c.keysym;
}

}  // namespace
