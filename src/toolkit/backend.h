// What the common part of the toolkit asks of a backend. Exactly one backend (win32/, headless/
// or x11/) is linked in; it also implements the free functions of app.h. The two without Windows
// share the stand-ins of the Windows calls in standins/.
#pragma once

#include <memory>

#include "toolkit/form.h"
#include "toolkit/menu.h"
#include "toolkit/timer.h"
#include "winapi.h"

namespace tk::backend {

class NativePicture {
 public:
  virtual ~NativePicture() = default;
  virtual int width() const = 0;   // pixels
  virtual int height() const = 0;  // pixels
};

std::unique_ptr<NativePicture> loadPicture(int resourceId);

// The platform side of one form. Pixel geometry is the outer window's for a borderless form and
// the client area's for a framed one (the backend adds the frame).
class NativeWindow {
 public:
  virtual ~NativeWindow() = default;
  virtual HWND hwnd() = 0;
  virtual void setBounds(int xPixels, int yPixels, int widthPixels, int heightPixels) = 0;
  // Shows without taking the keyboard focus from the player's other work, or hides.
  virtual void setVisible(bool visible) = 0;
  // The device context of the persistent image (AutoRedraw), as large as the window.
  virtual HDC imageDC() = 0;
  virtual void clearImage(Colour colour) = 0;
  // Copies the picture at natural size to (x, y) pixels of the image, through imageDC()'s clip.
  virtual void drawPicture(const Picture& picture, int xPixels, int yPixels) = 0;
  // Something the window shows has changed (the image, a control, a caption): repaint.
  virtual void invalidate() = 0;
  // Only this part of what the window shows has changed (pixels of the client area).
  virtual void invalidateArea(int xPixels, int yPixels, int widthPixels, int heightPixels) = 0;
  // Pops the menu up at the mouse pointer; returns when it has closed, after running the
  // chosen item's click. Submenu titles get their click as the submenu opens.
  virtual void popupMenu(MenuItem& root) = 0;
  // Shows the form centred and modal; returns once the form has been unloaded.
  virtual void runModal() = 0;
};

std::unique_ptr<NativeWindow> createWindow(Form& form);

// Starts a fresh interval for the timer (replacing a running one), or stops it.
void startTimer(Timer& timer, int intervalMs);
void stopTimer(Timer& timer);

}  // namespace tk::backend
