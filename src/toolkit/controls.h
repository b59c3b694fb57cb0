// The lightweight controls of a form: labels, images, lines and the command button. A form
// draws them itself over its drawing surface and hit-tests them in stacking order.
#pragma once

#include <functional>
#include <string>

#include "toolkit/picture.h"
#include "toolkit/types.h"

namespace tk {

class Form;

class Control {
 public:
  // Controls stack in the order they are constructed: the first constructed is the topmost.
  Control(Form& owner, std::string name, int index = -1);
  virtual ~Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  Form& owner() const { return owner_; }
  const std::string& name() const { return name_; }
  int index() const { return index_; }

  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void setBounds(int left, int top, int width, int height);
  void setWidth(int width);

  bool visible() const { return visible_; }
  void setVisible(bool visible);

  // Whether a press inside the control stops here (it does for every visible control but a line).
  virtual bool takesMouse() const { return visible_; }
  // Whether everything the control draws lies within its bounds (a line's end points do not).
  virtual bool drawsWithinBounds() const { return true; }
  virtual void mouseDown(MouseButton) {}

 protected:
  // The control's area needs repainting: called before a change of bounds or visibility (for
  // the area it leaves) and after every change (for the area it covers).
  void changed();

 private:
  Form& owner_;
  std::string name_;
  int index_;
  int left_ = 0, top_ = 0, width_ = 0, height_ = 0;  // twips, in the form's client area
  bool visible_ = true;
};

enum class Alignment { Left, Center };

class Label : public Control {
 public:
  using Control::Control;

  const std::string& caption() const { return caption_; }
  void setCaption(std::string caption);

  Alignment alignment = Alignment::Left;
  bool border = false;  // fixed single
  Colour backColour = kButtonFace;
  Colour foreColour = kButtonText;
  Font font;

  std::function<void(MouseButton)> onMouseDown;
  void mouseDown(MouseButton button) override {
    if (onMouseDown) onMouseDown(button);
  }

 private:
  std::string caption_;
};

// Draws its picture at natural size from its top-left corner, cut at the control's width and
// height, never stretched.
class Image : public Control {
 public:
  using Control::Control;
  Picture picture;
};

class Line : public Control {
 public:
  Line(Form& owner, std::string name, int index, int x1, int y1, int x2, int y2, Colour colour,
       int widthPixels);
  int x1, y1, x2, y2;  // twips
  Colour colour;
  int widthPixels;
  bool takesMouse() const override { return false; }
  bool drawsWithinBounds() const override { return false; }
};

class CommandButton : public Control {
 public:
  using Control::Control;
  std::string caption;
  bool isDefault = false;
  Font font;  // empty face: the toolkit's default
  std::function<void()> onClick;
  void click() {
    if (onClick) onClick();
  }
};

}  // namespace tk
