/*
 * Keeps a control and its form in step: construction and destruction enter and remove it in the
 * form's list, and the setters report changes so that the form can repaint the area.
 */
#include "toolkit/controls.h"

#include "toolkit/form.h"
#include "toolkit/geometry.h"

namespace tk {

Control::Control(Form& owner, std::string name, int index)
    : owner_(owner), name_(std::move(name)), index_(index) {
  owner_.addControl(*this);
}

// The form holds only a plain pointer to the control, so it must outlive the control.
Control::~Control() {
  owner_.removeControl(*this);
}

RECT pixelRect(const Control& control) {
  const int left = pixelsX(control.left());
  const int top = pixelsY(control.top());
  return RECT{left, top, left + pixelsX(control.width()), top + pixelsY(control.height())};
}

void Control::changed() {
  owner_.controlChanged(*this);
}

void Control::setBounds(int left, int top, int width, int height) {
  // Reported with the old bounds still in place, since the form reads them at once to find the
  // area being left.
  changed();
  left_ = left;
  top_ = top;
  width_ = width;
  height_ = height;
  changed();
}

void Control::setWidth(int width) {
  changed();
  width_ = width;
  changed();
}

void Control::setVisible(bool visible) {
  changed();
  visible_ = visible;
  changed();
}

void Label::setCaption(std::string caption) {
  // An unchanged caption causes no repaint.
  if (caption == caption_) return;
  caption_ = std::move(caption);
  changed();
}

Line::Line(Form& owner, std::string name, int index, int x1, int y1, int x2, int y2, Colour colour,
           int widthPixels)
    : Control(owner, std::move(name), index),
      x1(x1),
      y1(y1),
      x2(x2),
      y2(y2),
      colour(colour),
      widthPixels(widthPixels) {}

}  // namespace tk
