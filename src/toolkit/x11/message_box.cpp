// A message box: a dialog of the window manager's with the text and an OK button, closed by
// the button, Enter, Escape or its close box. Its loop runs no tick of the program's timers, as
// the system's message box runs none on Windows.
#include <algorithm>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/linux/control_painter.h"
#include "toolkit/standins/colours.h"
#include "toolkit/x11/desktop.h"
#include "toolkit/x11/display_scaling.h"
#include "toolkit/x11/event_loop.h"
#include "toolkit/x11/pixel_upload.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/text.h"
#include "toolkit/x11/window_properties.h"

namespace tk::x11 {

namespace {

constexpr int kMargin = 16;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;

class MessageBoxWindow {
 public:
  MessageBoxWindow(const std::string& text, const std::string& caption) {
    // Laid out in the game's pixels and shown at the screen's scale, as the game's own windows.
    const int s = scale_ = scale();
    const Font font{};  // the toolkit's default
    const int lineCount = 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    const int textWide = (textWidth(text, font) + s - 1) / s;
    const int lineHigh = (lineHeight(font) + s - 1) / s;
    width_ = std::clamp(textWide + 2 * kMargin, kButtonWidth + 2 * kMargin, 600);
    height_ = lineCount * lineHigh + 3 * kMargin + kButtonHeight;
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * s * s,
                   standin::pixelOf(kButtonFace));
    const standin::Surface surface{width_ * s, height_ * s, &pixels_, nullptr};
    const os::ScaledPainter painter(surface, s, {0, 0, width_, height_});
    painter.text(text, {kMargin, kMargin, width_ - kMargin, height_ - 2 * kMargin - kButtonHeight},
                 font, standin::pixelOf(kWindowText), TextPlacement::TopLeft);
    button_ = {(width_ - kButtonWidth) / 2, height_ - kMargin - kButtonHeight,
               (width_ + kButtonWidth) / 2, height_ - kMargin};
    os::drawButton(painter, button_, "OK", font, true);

    Connection& c = connection();
    const RECT area = workArea();
    XSetWindowAttributes attributes{};
    attributes.background_pixmap = 0;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask;
    window_ =
        XCreateWindow(c.display, c.root, area.left + (area.right - area.left - width_ * s) / 2,
                      area.top + (area.bottom - area.top - height_ * s) / 2,
                      static_cast<unsigned>(width_ * s), static_cast<unsigned>(height_ * s), 0,
                      c.depth, InputOutput, c.visual, CWBackPixmap | CWEventMask, &attributes);
    FormDesign design;
    design.caption = caption;
    design.border = Border::FixedDialog;
    describeWindow(window_, design, width_ * s, height_ * s);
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
        putPixels(window_, pixels_, width_ * scale_, height_ * scale_,
                  {event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                   event.xexpose.y + event.xexpose.height});
        return true;
      case ButtonPress:
        pressed_ = event.xbutton.button == Button1 && onButton(event.xbutton.x, event.xbutton.y);
        return true;
      case ButtonRelease:
        return !(pressed_ && event.xbutton.button == Button1 &&
                 onButton(event.xbutton.x, event.xbutton.y));
      case KeyPress: {
        XKeyEvent key = event.xkey;
        const KeySym sym = XLookupKeysym(&key, 0);
        return sym != XK_Return && sym != XK_KP_Enter && sym != XK_Escape && sym != XK_space;
      }
      case ClientMessage:
        return static_cast<Atom>(event.xclient.data.l[0]) != connection().atoms.wmDeleteWindow;
      default:
        return true;
    }
  }

 private:
  bool onButton(int screenX, int screenY) const {
    const int x = screenX / scale_, y = screenY / scale_;
    return x >= button_.left && x < button_.right && y >= button_.top && y < button_.bottom;
  }

  int scale_ = 1;
  int width_ = 0, height_ = 0;  // the game's pixels
  std::vector<std::uint32_t> pixels_;
  RECT button_{};
  ::Window window_ = 0;
  bool pressed_ = false;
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
