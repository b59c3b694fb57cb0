// A message box: a dialog of the window manager's with the text and an OK button, closed by
// the button, Enter, Escape or its close box. Its loop runs no tick of the program's timers, as
// the system's message box runs none on Windows.
#include <vector>

#include "toolkit/linux/message_box_painter.h"
#include "toolkit/x11/desktop.h"
#include "toolkit/x11/display_scaling.h"
#include "toolkit/x11/event_loop.h"
#include "toolkit/x11/pixel_upload.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/window_properties.h"

namespace tk::x11 {

namespace {

class MessageBoxWindow {
 public:
  MessageBoxWindow(const std::string& text, const std::string& caption)
      : scale_(scale()),
        box_(os::layOutMessageBox(text, scale_)),
        pixels_(os::paintMessageBox(text, box_, scale_)),
        button_(box_.button) {
    // Laid out in the game's pixels and shown at the screen's scale, as the game's own windows.
    const int s = scale_;
    Connection& c = connection();
    const RECT area = workArea();
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = 0;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask;
    window_ =
        XCreateWindow(c.display, c.root, area.left + (area.right - area.left - box_.width * s) / 2,
                      area.top + (area.bottom - area.top - box_.height * s) / 2,
                      static_cast<unsigned>(box_.width * s), static_cast<unsigned>(box_.height * s),
                      0, c.depth, InputOutput, c.visual, CWBackPixmap | CWEventMask, &attributes);
    FormDesign design;
    design.caption = caption;
    design.border = Border::FixedDialog;
    describeWindow(window_, design, box_.width * s, box_.height * s);
    XMapRaised(c.display, window_);
  }
  ~MessageBoxWindow() { XDestroyWindow(display(), window_); }
  MessageBoxWindow(const MessageBoxWindow&) = delete;
  MessageBoxWindow& operator=(const MessageBoxWindow&) = delete;

  // Handles an event; false once the box is to close.
  bool handle(const XEvent& event) {
    if (event.xany.window != window_) {
      // The program's windows still show themselves; they take no input meanwhile.
      if (event.type == Expose) dispatchEvent(event);
      return true;
    }
    switch (event.type) {
      case Expose:
        putPixels(window_, pixels_, box_.width * scale_, box_.height * scale_,
                  {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                   event.xexpose.y + event.xexpose.height});
        return true;
      case ButtonPress:
        button_.press(event.xbutton.x / scale_, event.xbutton.y / scale_,
                      event.xbutton.button == Button1);
        return true;
      case ButtonRelease:
        return !button_.release(event.xbutton.x / scale_, event.xbutton.y / scale_,
                                event.xbutton.button == Button1);
      case KeyPress: {
        XKeyEvent key = event.xkey;
        return !os::closesMessageBox(static_cast<std::uint32_t>(XLookupKeysym(&key, 0)));
      }
      case ClientMessage:
        return static_cast<Atom>(event.xclient.data.l[0]) != connection().atoms.wmDeleteWindow;
      default:
        return true;
    }
  }

 private:
  int scale_ = 1;
  os::MessageBoxLayout box_;  // the game's pixels
  std::vector<std::uint32_t> pixels_;
  os::MessageBoxButton button_;
  ::Window window_ = 0;
};

}  // namespace

void messageBox(const std::string& text, const std::string& caption) {
  MessageBoxWindow box(text, caption);
  XEvent event;
  for (;;)
    if (nextEvent(event, false) && !box.handle(event)) break;
  XFlush(display());
}

}  // namespace tk::x11
