// The message box as both Linux desktops show it: the text above a centred OK button, laid out
// in the game's pixels, and what closes it. Rules only: the desktops make the dialog and draw it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "winapi.h"

namespace tk::os {

struct MessageBoxLayout {
  int width = 0, height = 0;
  RECT text{};    // the text's box
  RECT button{};  // the OK button
};

// The text measured in the screen's pixels (one line's width and a line's height) at a screen
// of scale S, each of the game's pixels S x S: wide enough for its longest line and the button,
// at most 600 pixels; its lines, then the button.
MessageBoxLayout layOutMessageBox(const std::string& text, int scale,
                                  const std::function<int(const std::string&)>& textWidth,
                                  int lineHeight);

// The OK button as the pointer works it: a left press on it, then a left release on it, closes
// the box.
class MessageBoxButton {
 public:
  explicit MessageBoxButton(const RECT& button) : button_(button) {}
  // A press at a point of the box (the game's pixels); only the left button's counts.
  void press(int x, int y, bool left) { pressed_ = left && on(x, y); }
  // A release; whether it closes the box.
  bool release(int x, int y, bool left) {
    if (!left) return false;
    const bool closes = pressed_ && on(x, y);
    pressed_ = false;
    return closes;
  }

 private:
  bool on(int x, int y) const {
    return x >= button_.left && x < button_.right && y >= button_.top && y < button_.bottom;
  }
  RECT button_;
  bool pressed_ = false;
};

// Whether a key (an X keysym, as both desktops name keys) closes the box: Enter, Escape, space.
bool closesMessageBox(std::uint32_t keysym);

}  // namespace tk::os
