// The floor of the X11 benchmarks: what no program showing PKTN's windows can go below. Three
// override-redirect shaped windows of the game's start-up sizes (both boards and the bubble),
// each shown with a picture made in memory and put into a background pixmap, no fonts and no
// questions to the desktop beyond its work area; then it waits with no timer.
//
// Started with --walk it also shows the plain walker: one 32x32 window moved by two pixels
// every 100 ms, its picture and shape never changed, the least any walk can cost.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "linux_baseline.h"
#include "x11_wait.h"

namespace {

struct Sprite {
  int x, width, height;
};
// The game's windows at start-up, left to right on the ground: the boards, then the bubble.
constexpr Sprite kSprites[] = {{0, 300, 16}, {283, 150, 16}, {332, 118, 49}};
constexpr int kWalkerSize = 32;
constexpr long long kWalkNs = 100'000'000;

// The bottom of the current desktop's work area, or of the screen.
int groundY(Display* display) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  int ground = DisplayHeight(display, DefaultScreen(display));
  if (XGetWindowProperty(display, DefaultRootWindow(display),
                         XInternAtom(display, "_NET_WORKAREA", False), 0, 4, False, XA_CARDINAL,
                         &type, &format, &count, &after, &data) == Success &&
      format == 32 && count == 4) {
    const long* area = reinterpret_cast<long*>(data);
    ground = static_cast<int>(area[1] + area[3]);
  }
  if (data != nullptr) XFree(data);
  return ground;
}

// A window shown by a background pixmap of one colour with a rounded-off top left corner, so
// that its shape is more than its rectangle.
Window shapedWindow(Display* display, GC gc, int x, int y, int width, int height,
                    std::uint32_t colour) {
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window window =
      XCreateWindow(display, DefaultRootWindow(display), x, y, width, height, 0, CopyFromParent,
                    InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, colour);
  const int depth = DefaultDepth(display, DefaultScreen(display));
  XImage* image =
      XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), depth, ZPixmap, 0,
                   reinterpret_cast<char*>(pixels.data()), width, height, 32, width * 4);
  const Pixmap picture = XCreatePixmap(display, window, width, height, depth);
  XPutImage(display, picture, gc, image, 0, 0, 0, 0, width, height);
  image->data = nullptr;  // the pixels are the vector's
  XDestroyImage(image);
  XSetWindowBackgroundPixmap(display, window, picture);
  XFreePixmap(display, picture);
  const XRectangle shape[] = {
      {2, 0, static_cast<unsigned short>(width - 2), 2},
      {0, 2, static_cast<unsigned short>(width), static_cast<unsigned short>(height - 2)}};
  XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, const_cast<XRectangle*>(shape), 2,
                          ShapeSet, YXBanded);
  XMapWindow(display, window);
  return window;
}

}  // namespace

int main(int argc, char** argv) {
  const bool walk = argc > 1 && std::strcmp(argv[1], "--walk") == 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_floor: cannot open the X display\n");
    return 1;
  }
  const GC gc = XCreateGC(display, DefaultRootWindow(display), 0, nullptr);
  const int ground = groundY(display);
  std::vector<Window> windows;
  for (const Sprite& s : kSprites)
    windows.push_back(shapedWindow(display, gc, s.x, ground - s.height, s.width, s.height,
                                   0x00C08040u + static_cast<std::uint32_t>(windows.size())));
  int walkerX = 40;
  Window walker = 0;
  if (walk)
    walker = shapedWindow(display, gc, walkerX, ground - kWalkerSize - 20, kWalkerSize, kWalkerSize,
                          0x00408040u);
  XFlush(display);

  int ticks = -1;
  if (walk) {
    ticks = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    const itimerspec every{{0, kWalkNs}, {0, kWalkNs}};
    timerfd_settime(ticks, 0, &every, nullptr);
  }
  const int stop = baseline::stopSignalFd();
  baseline::waitUntilStopped(display, ticks, stop, [&](std::uint64_t) {
    walkerX = walkerX + 2 > 340 ? 40 : walkerX + 2;
    XMoveWindow(display, walker, walkerX, ground - kWalkerSize - 20);
    XFlush(display);
  });
  if (ticks >= 0) close(ticks);
  close(stop);
  if (walker != 0) XDestroyWindow(display, walker);
  for (Window w : windows) XDestroyWindow(display, w);
  XFreeGC(display, gc);
  XCloseDisplay(display);
  return 0;
}
