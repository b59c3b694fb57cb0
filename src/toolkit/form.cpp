/*
 * Holds a form's geometry, controls and timers, and passes drawing and window work to a native
 * window that is created on first need. Geometry is stored in twips and converted to pixels on its
 * way to the backend. The stored state outlives the native window, so destroying that window loses
 * neither bounds nor controls.
 */
#include "toolkit/form.h"

#include <algorithm>

#include "toolkit/backend.h"
#include "toolkit/geometry.h"
#include "toolkit/timer.h"

namespace tk {

Form::Form(FormDesign design)
    : design_(std::move(design)),
      left_(design_.left),
      top_(design_.top),
      width_(design_.width),
      height_(design_.height),
      autoRedraw_(design_.autoRedraw) {}

Form::~Form() {
  destroyNative();
}

backend::NativeWindow& Form::native() {
  if (!native_) {
    native_ = backend::createWindow(*this);
    // native_ must be set before this call, because syncBounds calls native() again and would
    // otherwise create windows without end.
    syncBounds();
  }
  return *native_;
}

void Form::destroyNative() {
  // Timers are stopped before the window goes; they stay in the list, and nothing here starts them
  // again.
  for (Timer* timer : timers_) backend::stopTimer(*timer);
  native_.reset();
}

void Form::syncBounds() {
  native().setBounds(pixelsX(left_), pixelsY(top_), pixelsX(width_), pixelsY(height_));
}

void Form::move(int left, int top) {
  left_ = left;
  top_ = top;
  syncBounds();
}

void Form::setWidth(int width) {
  width_ = width;
  syncBounds();
}

void Form::setHeight(int height) {
  height_ = height;
  syncBounds();
}

void Form::setVisible(bool visible) {
  visible_ = visible;
  native().setVisible(visible);
}

void Form::setAutoRedraw(bool on) {
  autoRedraw_ = on;
}

void Form::cls() {
  native().clearImage(design_.backColour);
  native().invalidate();
}

void Form::paintPicture(const Picture& picture, int xTwips, int yTwips) {
  native().drawPicture(picture, pixelsX(xTwips), pixelsY(yTwips));
  native().invalidate();
}

HDC Form::hDC() {
  return native().imageDC();
}
HWND Form::hWnd() {
  return native().hwnd();
}

void Form::popupMenu(MenuItem& menu) {
  native().popupMenu(menu);
}
void Form::showModal() {
  native().runModal();
}

void Form::addControl(Control& control) {
  controls_.push_back(&control);
}
void Form::removeControl(Control& control) {
  // Called from the control's destructor, so the list holds no pointer to a destroyed control.
  std::erase(controls_, &control);
}
void Form::addTimer(Timer& timer) {
  timers_.push_back(&timer);
}
void Form::removeTimer(Timer& timer) {
  std::erase(timers_, &timer);
}

void Form::controlChanged(const Control& control) {
  // Tests native_ directly instead of calling native(), so that setting up controls does not
  // create the window early.
  if (!native_) return;
  if (!control.drawsWithinBounds()) {
    native_->invalidate();
    return;
  }
  const RECT box = pixelRect(control);
  native_->invalidateArea(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

Control* Form::controlAt(int xPixels, int yPixels) const {
  // The list is in construction order with the topmost control first, so the first hit wins. Right
  // and bottom edges are excluded: a box from 10 to 20 takes 10 but not 20, and adjoining controls
  // do not both claim a pixel.
  for (Control* control : controls_) {
    if (!control->takesMouse()) continue;
    const RECT box = pixelRect(*control);
    if (xPixels >= box.left && xPixels < box.right && yPixels >= box.top && yPixels < box.bottom)
      return control;
  }
  return nullptr;
}

void Form::mouseDown(MouseButton button, int xPixels, int yPixels) {
  if (Control* control = controlAt(xPixels, yPixels)) control->mouseDown(button);
}

}  // namespace tk
