// A form: a named top-level window with design-time properties, lightweight controls and a
// persistent drawing surface. Geometry is in twips.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "toolkit/controls.h"
#include "toolkit/menu.h"
#include "toolkit/picture.h"
#include "toolkit/types.h"
#include "winapi.h"

namespace tk {

namespace backend {
class NativeWindow;
}
class Timer;

enum class Border { None, Sizable, FixedDialog };
enum class StartPosition { SystemDefault, CenterScreen, Manual };

struct FormDesign {
  std::string name;
  std::string caption = "Form1";
  Border border = Border::None;
  int left = 0, top = 0, width = 0, height = 0;  // client area, twips
  bool taskbarButton = false;
  StartPosition startPosition = StartPosition::SystemDefault;
  bool minButton = true;
  bool maxButton = true;
  int iconId = 0;  // resource id, 0 for none
  bool autoRedraw = false;
  Colour backColour = kButtonFace;
  Font font{};
};

class Form {
 public:
  explicit Form(FormDesign design);
  virtual ~Form();
  Form(const Form&) = delete;
  Form& operator=(const Form&) = delete;

  const std::string& name() const { return design_.name; }
  const FormDesign& design() const { return design_; }

  // Outer bounds in twips. A borderless form's client area is the whole window.
  int left() const { return left_; }
  int top() const { return top_; }
  int width() const { return width_; }
  int height() const { return height_; }
  void move(int left, int top);
  void setWidth(int width);
  void setHeight(int height);

  bool visible() const { return visible_; }
  void setVisible(bool visible);
  void show() { setVisible(true); }
  void hide() { setVisible(false); }

  // With AutoRedraw on, drawing goes into a persistent image from which the window repaints.
  bool autoRedraw() const { return autoRedraw_; }
  void setAutoRedraw(bool on);
  // Fills the persistent image with the background colour.
  void cls();
  // Copies the picture at natural size with its top-left corner at (x, y) twips, through the
  // clip region selected into hDC().
  void paintPicture(const Picture& picture, int xTwips, int yTwips);
  HDC hDC();
  HWND hWnd();

  // Pops the menu up at the mouse pointer and returns once it has closed and the chosen
  // command's handler, if any, has run.
  void popupMenu(MenuItem& menu);
  // Shows the form modally: returns once the form has been unloaded.
  void showModal();

  // Events. Form_QueryUnload runs before the form is unloaded; a nonzero cancel keeps it.
  virtual void Form_Load() {}
  virtual void Form_QueryUnload(int& cancel, int unloadMode) {
    (void)cancel;
    (void)unloadMode;
  }

  // For the toolkit and its backends.
  const std::vector<Control*>& controls() const { return controls_; }
  void addControl(Control& control);
  void removeControl(Control& control);
  void addTimer(Timer& timer);
  void removeTimer(Timer& timer);
  void controlChanged(const Control& control);
  // The topmost visible control at a point of the client area (pixels) that takes the mouse.
  Control* controlAt(int xPixels, int yPixels) const;
  void mouseDown(MouseButton button, int xPixels, int yPixels);
  backend::NativeWindow& native();
  bool hasNative() const { return native_ != nullptr; }
  void destroyNative();

 private:
  void syncBounds();

  FormDesign design_;
  int left_, top_, width_, height_;
  bool visible_ = false;
  bool autoRedraw_;
  std::vector<Control*> controls_;
  std::vector<Timer*> timers_;
  std::unique_ptr<backend::NativeWindow> native_;
};

}  // namespace tk
