/*
 * Derives a message box from the measured size of its text, stacking margin, lines, margin, button
 * and margin, and decides which keys close it.
 */
#include "toolkit/linux/message_box_layout.h"

#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>

namespace tk::os {

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kWidest = 600;

}  // namespace

MessageBoxLayout layOutMessageBox(const std::string& text, int scale,
                                  const std::function<int(const std::string&)>& textWidth,
                                  int lineHeight) {
  const int s = std::max(scale, 1);
  // Empty text still counts as one line.
  const int lineCount = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  const int textWide = (textWidth(text) + s - 1) / s;
  const int lineHigh = (lineHeight + s - 1) / s;
  MessageBoxLayout box;
  // Text 60 wide would give 92, which is raised to 107 so that the button keeps its margins.
  box.width = std::clamp(textWide + 2 * kMargin, kButtonWidth + 2 * kMargin, kWidest);
  // Two lines of 13 give 26 + 48 + 23 = 97.
  box.height = lineCount * lineHigh + 3 * kMargin + kButtonHeight;
  // The text's box ends one margin above the button's top.
  box.text = {kMargin, kMargin, box.width - kMargin, box.height - 2 * kMargin - kButtonHeight};
  box.button = {(box.width - kButtonWidth) / 2, box.height - kMargin - kButtonHeight,
                (box.width + kButtonWidth) / 2, box.height - kMargin};
  return box;
}

bool closesMessageBox(std::uint32_t keysym) {
  return keysym == XKB_KEY_Return || keysym == XKB_KEY_KP_Enter || keysym == XKB_KEY_Escape ||
         keysym == XKB_KEY_space;
}

}  // namespace tk::os
