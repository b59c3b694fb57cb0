#include "toolkit/x11/window.h"

#include <unistd.h>

#include <algorithm>
#include <limits>

#include "toolkit/app.h"
#include "toolkit/forms.h"
#include "toolkit/geometry.h"
#include "toolkit/linux/form_image.h"
#include "toolkit/linux/form_input.h"
#include "toolkit/linux/form_pixels.h"
#include "toolkit/linux/modal.h"
#include "toolkit/standins/colours.h"
#include "toolkit/standins/pixel_pictures.h"
#include "toolkit/standins/region_handles.h"
#include "toolkit/standins/window_shapes.h"
#include "toolkit/x11/desktop.h"
#include "toolkit/x11/display_scaling.h"
#include "toolkit/x11/pixel_upload.h"
#include "toolkit/x11/popup_menu.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/session_end.h"
#include "toolkit/x11/stacking.h"
#include "toolkit/x11/window_properties.h"

namespace tk::x11 {

using os::acceptsInput;

namespace {

// Every form window, in the order the forms made them.
std::vector<FormWindow*>& allWindows() {
  // Not deleted at exit, so a form window destroyed during static destruction still finds the
  // list.
  static auto* windows = new std::vector<FormWindow*>;
  return *windows;
}

// Windows with a dirty area, in the order they were first marked; markDirty() keeps a window from
// standing here twice.
std::vector<FormWindow*>& pendingWindows() {
  static auto* windows = new std::vector<FormWindow*>;
  return *windows;
}

// The screen row from which nothing of a borderless window over the columns `left` to `right`
// shows: the ground line, as the taskbar covers the game on Windows, or a panel's top edge
// where one stands higher there now; above every row while a fullscreen window of another
// program covers the monitor.
int cutLine(int left, int right) {
  if (fullscreenWindowOver()) return std::numeric_limits<int>::min() / 2;
  int line = groundLine();
  for (const RECT& panel : bottomPanelsNow())
    if (panel.left < right && left < panel.right)
      line = std::min(line, static_cast<int>(panel.top));
  return line;
}

bool isEmpty(const RECT& r) {
  return r.right <= r.left || r.bottom <= r.top;
}

// The bounding box, which may cover more than both: {0,0,10,10} and {90,90,100,100} give
// {0,0,100,100}. Empty ones are set aside first, or the zero dirty_ of a painted window would
// stretch the result to the origin.
RECT unite(const RECT& a, const RECT& b) {
  if (isEmpty(a)) return b;
  if (isEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

// StructureNotifyMask tells of another client destroying the window.
constexpr long kEventMask =
    ExposureMask | ButtonPressMask | ButtonReleaseMask | KeyPressMask | StructureNotifyMask;

std::optional<MouseButton> buttonOf(unsigned button) {
  switch (button) {
    case Button1:
      return MouseButton::Left;
    case Button2:
      return MouseButton::Middle;
    case Button3:
      return MouseButton::Right;
    default:
      return std::nullopt;  // the wheel
  }
}

}  // namespace

// Windows not yet realised have xid 0, so 0 must match none of them.
FormWindow* windowOf(::Window xid) {
  for (FormWindow* w : allWindows())
    if (w->xid() == xid && xid != 0) return w;
  return nullptr;
}

bool isOwnWindow(::Window xid) {
  return windowOf(xid) != nullptr || isMenuWindow(xid);
}

FormWindow::FormWindow(Form& form) : form_(form) {
  scale_ = scale();
  handle_.owner = this;
  handle_.dc.window = &handle_;
  allWindows().push_back(this);
}

FormWindow::~FormWindow() {
  // Out of both lists first, so that no later paint or lookup reaches a destroyed object.
  std::erase(pendingWindows(), this);
  std::erase(allWindows(), this);
  standin::releaseFromWindow(handle_.region);
  handle_.owner = nullptr;
  // Forms are also unloaded after the server has gone, when a request would fail on the broken
  // connection.
  if (xid_ != 0 && !connectionLost()) XDestroyWindow(display(), xid_);
}

bool remakeDestroyedWindow(const XEvent& event) {
  if (event.type != DestroyNotify) return false;
  // The program destroys a window only as its form window goes, which is then no longer
  // listed: one found here was destroyed by another client.
  FormWindow* window = windowOf(event.xdestroywindow.window);
  if (window == nullptr) return false;
  window->remake();
  return true;
}

void FormWindow::remake() {
  // The server has forgotten the window and all it held; what it showed is kept here.
  const bool shown = mapped_ || mapPending_;
  xid_ = 0;
  mapped_ = false;
  mapPending_ = false;
  if (shown) setVisible(true);
}

// Divides the two kinds of window: framed ones are left to the window manager, borderless ones are
// override-redirect, shaped and mapped with their first picture.
bool FormWindow::framed() const {
  return form_.design().border != Border::None;
}

void FormWindow::realise() {
  if (xid_ != 0) return;
  Connection& c = connection();
  alpha_ = !framed() && c.alphaVisual != nullptr;
  XSetWindowAttributes attributes{};
  attributes.override_redirect = framed() ? 0 : 1;
  attributes.background_pixmap = 0;  // nothing: the window's own pixels are put at once
  // The alpha visual may differ in depth from the root window; without a border pixel and a
  // colormap of its own, creation would then fail with BadMatch.
  attributes.border_pixel = 0;
  attributes.event_mask = kEventMask;
  attributes.colormap = alpha_ ? c.alphaColormap : 0;
  const standin::ScreenScaling& at = scaling();
  // X refuses a width or height of 0, so an empty form gets a window of 1 x 1.
  xid_ = XCreateWindow(
      c.display, c.root, at.toScreenX(x_), at.toScreenY(y_),
      static_cast<unsigned>(std::max(screenWidth(), 1)),
      static_cast<unsigned>(std::max(screenHeight(), 1)), 0, alpha_ ? 32 : c.depth, InputOutput,
      alpha_ ? c.alphaVisual : c.visual,
      CWOverrideRedirect | CWBackPixmap | CWBorderPixel | CWEventMask | (alpha_ ? CWColormap : 0),
      &attributes);
  describeWindow(xid_, form_.design(), screenWidth(), screenHeight());
  // A region set before the window existed had no effect on it, as applyShape() returns early
  // without an xid_.
  applyShape();
}

void FormWindow::setBounds(int x, int y, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  const bool moved = x != x_ || y != y_;
  const bool resized = width != width_ || height != height_;
  const int oldTop = xid_ != 0 ? scaling().toScreenY(y_) : 0;
  if (resized) {
    image_ = os::resizedImage(image_, width_, height_, width, height,
                              standin::pixelOf(form_.design().backColour));
    composed_.assign(image_.size() * scale_ * scale_, 0);
  }
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  if (resized) markDirty({0, 0, width_, height_});
  if (xid_ == 0) return;
  // Requests wait in the connection's buffer until the loop next waits: no round trip.
  const standin::ScreenScaling& at = scaling();
  // Across the ground line the part that shows changes.
  os::CutSteps cuts;
  if (!framed() && (moved || resized))
    cuts = os::cutStepsForMove(cutLine(), oldTop, at.toScreenY(y_), screenHeight(), rowsShown_,
                               shown_.whole);
  if (cuts.beforeMove >= 0) {
    cutShape(cuts.beforeMove);
    // Where a compositor ignores shapes the pixels' alpha cuts the window: those go first too.
    if (alpha_ && mapped_) paintPending();
  }
  if (resized)
    XMoveResizeWindow(display(), xid_, at.toScreenX(x_), at.toScreenY(y_),
                      static_cast<unsigned>(std::max(screenWidth(), 1)),
                      static_cast<unsigned>(std::max(screenHeight(), 1)));
  else if (moved)
    XMoveWindow(display(), xid_, at.toScreenX(x_), at.toScreenY(y_));
  if (resized && framed()) fixFramedSize(xid_, screenWidth(), screenHeight());
  if (cuts.afterMove >= 0) cutShape(cuts.afterMove);
}

// Sends the move without comparing: x_ and y_ are unchanged here, but the screen place they map to
// may not be.
void FormWindow::followScreen() {
  if (xid_ == 0) return;
  const standin::ScreenScaling& at = scaling();
  XMoveWindow(display(), xid_, at.toScreenX(x_), at.toScreenY(y_));
  applyShape();
}

int FormWindow::cutLine() const {
  const int left = scaling().toScreenX(x_);
  return x11::cutLine(left, left + screenWidth());
}

int FormWindow::rowsAboveGround() const {
  return os::rowsAboveGround(cutLine(), scaling().toScreenY(y_), screenHeight());
}

void FormWindow::setVisible(bool visible) {
  if (!visible) {
    if (xid_ != 0 && mapped_) XUnmapWindow(display(), xid_);
    mapped_ = false;
    // Hiding before the first paint cancels the waiting map, or paintPending() would show a hidden
    // form.
    mapPending_ = false;
    return;
  }
  realise();
  if (mapped_ || mapPending_) return;
  // A borderless window shows nothing of its own until its pixels are put: it is mapped with
  // its first picture, which may wait for the fonts of its texts to load.
  if (!framed() && width_ > 0 && height_ > 0) {
    mapPending_ = true;
    markDirty({0, 0, width_, height_});
    return;
  }
  // Empty borderless windows come here too: markDirty() queues nothing for an empty area, so a
  // first paint would not come to map them.
  map();
  markDirty({0, 0, width_, height_});
}

void FormWindow::map() {
  mapPending_ = false;
  mapped_ = true;
  if (framed()) {
    XMapRaised(display(), xid_);
  } else {
    // Above the program's other windows; below a panel where one stacks itself (stacking.h).
    placeInStackingOrder(xid_);
    // A plain map keeps the place just given; XMapRaised would lift the window over the panel.
    XMapWindow(display(), xid_);
  }
}

// Changes the image alone, as drawPicture() does; the screen follows once the area is invalidated.
void FormWindow::clearImage(Colour colour) {
  std::fill(image_.begin(), image_.end(), standin::pixelOf(colour));
}

void FormWindow::drawPicture(const Picture& picture, int x, int y) {
  const standin::RectSet* clip = handle_.dc.clip ? &*handle_.dc.clip : nullptr;
  standin::drawPicture({width_, height_, &image_, clip}, picture, x, y);
}

void FormWindow::invalidate() {
  markDirty({0, 0, width_, height_});
}

void FormWindow::invalidateArea(int x, int y, int width, int height) {
  markDirty({x, y, x + width, y + height});
}

// Cuts the area to the form: on one of 100 x 50, {90,40,120,60} becomes {90,40,100,50}. An area
// wholly outside queues nothing.
void FormWindow::markDirty(const RECT& area) {
  const RECT cut = standin::intersection(area, {0, 0, width_, height_});
  if (isEmpty(cut)) return;
  dirty_ = unite(dirty_, cut);
  auto& pending = pendingWindows();
  if (std::find(pending.begin(), pending.end(), this) == pending.end()) pending.push_back(this);
}

// Masks by the shape as last set, so a new shape needs the pixels composed again; applyShape()
// marks a mapped window whole for that, and setVisible() one being shown.
void FormWindow::compose(const RECT& area) {
  const RECT onScreen = os::composeForm(form_, image_, width_, composed_, scale_, area);
  // Opaque inside the shape as the screen has it, and nothing at all outside.
  if (alpha_) os::maskToShape(composed_, screenWidth(), shown_, onScreen);
}

// At scale 2, {10,5,20,15} becomes {20,10,40,30}.
void FormWindow::put(const RECT& area) {
  putScreen({area.left * scale_, area.top * scale_, area.right * scale_, area.bottom * scale_});
}

void FormWindow::putScreen(const RECT& screenArea) {
  if (!mapped_ || xid_ == 0) return;
  putPixels(xid_, composed_, screenWidth(), screenHeight(), screenArea, alpha_);
}

void FormWindow::paintPending() {
  // A change of size since the area was marked may have taken part of it away.
  const RECT area = standin::intersection(dirty_, {0, 0, width_, height_});
  dirty_ = RECT{};
  // Taken out before the early return below, because paintPendingWindows() loops until the queue
  // is empty.
  std::erase(pendingWindows(), this);
  if (isEmpty(area)) return;
  compose(area);
  // The order matters: the pixels are ready before the window appears, and putScreen() sends
  // nothing until map() has set mapped_.
  if (mapPending_) map();
  put(area);
}

void FormWindow::applyShape() {
  cutShape(rowsAboveGround());
}

void FormWindow::cutShape(int rows) {
  if (xid_ == 0 || framed()) return;
  Display* d = display();
  // The parts a new shape uncovers are painted from the composed pixels at once, so the
  // server's exposures of them would only wake the program for nothing, on every walk step.
  if (mapped_) {
    XSelectInput(d, xid_, kEventMask & ~ExposureMask);
    markDirty({0, 0, width_, height_});
  }
  setShape(d, rows);
  if (mapped_) XSelectInput(d, xid_, kEventMask);
}

void FormWindow::setShape(Display* d, int rows) {
  const HRGN__* region = standin::anyRegion(handle_.region);
  rowsShown_ = rows;
  shown_ = os::shownShape(region != nullptr ? &region->shape.rects() : nullptr, width_, height_,
                          scale_, rowsShown_);
  if (shown_.whole) {
    XShapeCombineMask(d, xid_, ShapeBounding, 0, 0, 0, ShapeSet);
    return;
  }
  std::vector<XRectangle> boxes;
  boxes.reserve(shown_.rects.size());
  for (const RECT& r : shown_.rects)
    boxes.push_back({static_cast<short>(r.left), static_cast<short>(r.top),
                     static_cast<unsigned short>(r.right - r.left),
                     static_cast<unsigned short>(r.bottom - r.top)});
  XShapeCombineRectangles(d, xid_, ShapeBounding, 0, 0, boxes.data(),
                          static_cast<int>(boxes.size()), ShapeSet, YXBanded);
}

void FormWindow::handle(const XEvent& event) {
  switch (event.type) {
    case Expose: {
      // What the window shows is kept composed: only put again.
      const XExposeEvent& e = event.xexpose;
      putScreen({e.x, e.y, e.x + e.width, e.y + e.height});
      return;
    }
    case ButtonPress: {
      if (!acceptsInput(form_)) {
        bringModalFormForward();
        return;
      }
      // Event positions are in screen pixels and are divided back to the form's: x 31 at scale 2
      // is 15.
      if (const auto button = buttonOf(event.xbutton.button))
        os::pressOnForm(form_, pressed_, *button, event.xbutton.x / scale_,
                        event.xbutton.y / scale_);
      return;
    }
    case ButtonRelease:
      // The wheel counts as a button other than the left: no click.
      os::releaseOnForm(form_, pressed_,
                        buttonOf(event.xbutton.button).value_or(MouseButton::Middle),
                        event.xbutton.x / scale_, event.xbutton.y / scale_);
      return;
    case KeyPress: {
      if (!acceptsInput(form_)) return;
      XKeyEvent key = event.xkey;
      const KeySym sym = XLookupKeysym(&key, 0);
      if (sym == XK_Return || sym == XK_KP_Enter) os::pressDefaultButton(form_);
      return;
    }
    case ClientMessage:
      // Other client messages are ignored, and so is a close request while the form takes no
      // input, as behind a modal one.
      if (event.xclient.message_type == connection().atoms.wmProtocols &&
          static_cast<Atom>(event.xclient.data.l[0]) == connection().atoms.wmDeleteWindow &&
          acceptsInput(form_))
        unload(form_, 0);
      return;
    default:
      return;
  }
}

void followScreen() {
  for (FormWindow* w : allWindows()) w->followScreen();
}

void coverChanged() {
  for (FormWindow* w : allWindows()) w->applyShape();
}

void paintPendingWindows() {
  // Painting runs no handler of the program, so the list changes only as each is painted.
  while (!pendingWindows().empty()) pendingWindows().front()->paintPending();
}

}  // namespace tk::x11

// The region calls see the program's windows through these.
HRGN* tk::x11::heldRegion(HWND window) {
  // Compares handles instead of following window->owner, so one that belongs to no live form
  // window gives null without being read.
  for (FormWindow* w : allWindows())
    if (w->hwnd() == window) return &window->region;
  return nullptr;
}

// Needs the handle of a live form window: the destructor sets owner to null.
void tk::x11::regionChanged(HWND window) {
  static_cast<FormWindow*>(window->owner)->applyShape();
}

// A null pointer means the HDC is no form's; an empty optional behind the pointer means drawing is
// not clipped.
std::optional<standin::RectSet>* tk::x11::clipOf(HDC dc) {
  for (FormWindow* w : allWindows())
    if (w->imageDC() == dc) return &dc->clip;
  return nullptr;
}
