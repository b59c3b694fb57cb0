// The native baseline of the benchmarks: the least an X program of PKTN's kind can cost. One
// override-redirect window of the run-up board's size and shape, standing on the panel's top
// edge, with one short Japanese text drawn by Xft before the window is mapped, and a 10 ms
// timerfd whose handler does nothing. Started with --no-timer it has no timer at all; with
// --lateness FILE it writes, as it ends, how late it saw each of the timer's expiries.
//
// Started with --walk it shows a second window, the jumper, which the timer walks instead every
// 100 ms as the game's walk does: the next walk frame's shape, a move of two pixels and the
// frame's pixels put, all in one flush and with no exposures asked for. That is the least a walk
// step can cost the program and the X server.
#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

#include "linux_baseline.h"
#include "rgn/region_tables.h"
#include "x11_wait.h"

namespace {

using baseline::readInt32;
using baseline::stopSignalFd;

// The run-up board's window in pixels, and where it stands: its two lowest rows under the panel.
constexpr int kWidth = 300;
constexpr int kHeight = 16;
constexpr int kBelowGround = 2;
constexpr char kText[] = "ぴこたん";

// A sprite's rectangles, from its region record (a 32-byte header, then left, top, right and
// bottom of each rectangle).
std::vector<XRectangle> shapeOf(int index) {
  const std::uint8_t* record = RGNTable[index].bytes;
  const int count = readInt32(record, 8);
  std::vector<XRectangle> rectangles;
  for (int i = 0; i < count; ++i) {
    const int at = 32 + 16 * i;
    const int left = readInt32(record, at), top = readInt32(record, at + 4);
    rectangles.push_back({static_cast<short>(left), static_cast<short>(top),
                          static_cast<unsigned short>(readInt32(record, at + 8) - left),
                          static_cast<unsigned short>(readInt32(record, at + 12) - top)});
  }
  return rectangles;
}

// The walking jumper: frames 4 to 7 in turn, each its region's bounds in size, two pixels on at
// every step and back to the start after a board's length.
class Walker {
 public:
  Walker(Display* display, int groundY) : display_(display), groundY_(groundY) {
    for (int frame = 4; frame <= 7; ++frame) {
      const std::uint8_t* record = RGNTable[frame].bytes;
      frames_.push_back({shapeOf(frame), readInt32(record, 24), readInt32(record, 28)});
    }
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    attributes.background_pixmap = None;
    Frame& first = frames_[0];
    window_ = XCreateWindow(display, DefaultRootWindow(display), kStartX, groundY - first.height,
                            first.width, first.height, 0, CopyFromParent, InputOutput,
                            CopyFromParent, CWOverrideRedirect | CWBackPixmap, &attributes);
    gc_ = XCreateGC(display, window_, 0, nullptr);
    XShapeCombineRectangles(display, window_, ShapeBounding, 0, 0, first.shape.data(),
                            static_cast<int>(first.shape.size()), ShapeSet, YXBanded);
    XMapWindow(display, window_);
  }
  ~Walker() {
    XFreeGC(display_, gc_);
    XDestroyWindow(display_, window_);
  }

  void step() {
    frame_ = (frame_ + 1) % frames_.size();
    x_ = x_ + 2 > kStartX + kWidth ? kStartX : x_ + 2;
    Frame& f = frames_[frame_];
    XMoveResizeWindow(display_, window_, x_, groundY_ - f.height, f.width, f.height);
    XShapeCombineRectangles(display_, window_, ShapeBounding, 0, 0, f.shape.data(),
                            static_cast<int>(f.shape.size()), ShapeSet, YXBanded);
    pixels_.assign(static_cast<std::size_t>(f.width) * f.height, 0x00C08040u + frame_);
    XImage image{};
    image.width = f.width;
    image.height = f.height;
    image.format = ZPixmap;
    image.data = reinterpret_cast<char*>(pixels_.data());
    image.byte_order = LSBFirst;
    image.bitmap_unit = 32;
    image.bitmap_bit_order = LSBFirst;
    image.bitmap_pad = 32;
    image.depth = DefaultDepth(display_, DefaultScreen(display_));
    image.bytes_per_line = f.width * 4;
    image.bits_per_pixel = 32;
    XInitImage(&image);
    XPutImage(display_, window_, gc_, &image, 0, 0, 0, 0, f.width, f.height);
    XFlush(display_);
  }

 private:
  struct Frame {
    std::vector<XRectangle> shape;
    int width, height;
  };
  static constexpr int kStartX = 40;
  Display* display_;
  int groundY_;
  std::vector<Frame> frames_;
  std::vector<std::uint32_t> pixels_;
  Window window_ = 0;
  GC gc_ = nullptr;
  std::size_t frame_ = 0;
  int x_ = kStartX;
};

long cardinal(Display* display, const char* name, int index, long otherwise) {
  Atom type;
  int format;
  unsigned long count, after;
  unsigned char* data = nullptr;
  long value = otherwise;
  if (XGetWindowProperty(display, DefaultRootWindow(display), XInternAtom(display, name, False), 0,
                         1024, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      format == 32 && index < static_cast<long>(count)) {
    value = reinterpret_cast<long*>(data)[index];
  }
  if (data != nullptr) XFree(data);
  return value;
}

// The bottom of the current desktop's work area: the panel's top edge.
int groundY(Display* display) {
  const long desktop = cardinal(display, "_NET_CURRENT_DESKTOP", 0, 0);
  const long top = cardinal(display, "_NET_WORKAREA", static_cast<int>(4 * desktop + 1), -1);
  const long height = cardinal(display, "_NET_WORKAREA", static_cast<int>(4 * desktop + 3), -1);
  if (top < 0 || height < 0) return DisplayHeight(display, DefaultScreen(display));
  return static_cast<int>(top + height);
}

constexpr long long kTimerUs = 10'000;
constexpr long long kWalkUs = 100'000;

long long nowUs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1'000'000 + now.tv_nsec / 1'000;
}

// The timer's expiries fall every 10 ms after its start; each one's lateness is kept in memory
// and written when the program ends, so that the figures cost the loop nothing but a clock read.
class Lateness {
 public:
  Lateness(const char* path, long long periodUs) : path_(path), periodUs_(periodUs) {
    if (path_ != nullptr) seen_.reserve(1 << 16);
  }
  void started() { start_ = nowUs(); }
  void expired(std::uint64_t count) {
    expiries_ += static_cast<long long>(count);
    if (path_ != nullptr) seen_.push_back(nowUs() - (start_ + expiries_ * periodUs_));
  }
  void write() const {
    if (path_ == nullptr) return;
    if (std::FILE* out = std::fopen(path_, "w")) {
      for (long long late : seen_) std::fprintf(out, "%lld\n", late);
      std::fclose(out);
    }
  }

 private:
  const char* path_;
  long long periodUs_;
  std::vector<long long> seen_;
  long long start_ = 0;
  long long expiries_ = 0;
};

int timerFd(Lateness& lateness, long long periodUs) {
  const int fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  const itimerspec every{{0, periodUs * 1'000}, {0, periodUs * 1'000}};
  lateness.started();
  if (fd >= 0) timerfd_settime(fd, 0, &every, nullptr);
  return fd;
}

}  // namespace

int main(int argc, char** argv) {
  bool timer = true;
  bool walk = false;
  const char* latenessPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--no-timer") == 0) timer = false;
    if (std::strcmp(argv[i], "--walk") == 0) walk = true;
    if (std::strcmp(argv[i], "--lateness") == 0 && i + 1 < argc) latenessPath = argv[++i];
  }
  const long long periodUs = walk ? kWalkUs : kTimerUs;
  Lateness lateness(latenessPath, periodUs);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "x11_baseline: cannot open the X display\n");
    return 1;
  }
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  const Colormap colormap = DefaultColormap(display, screen);
  const unsigned depth = DefaultDepth(display, screen);

  RGN_LoadData();
  const int ground = groundY(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  const Window window = XCreateWindow(
      display, DefaultRootWindow(display), 0, ground - kHeight + kBelowGround, kWidth, kHeight, 0,
      CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);

  // The picture goes into a pixmap that the server shows as the window's background: no
  // repaints to answer.
  const Pixmap image = XCreatePixmap(display, window, kWidth, kHeight, depth);
  const GC gc = XCreateGC(display, image, 0, nullptr);
  XSetForeground(display, gc, BlackPixel(display, screen));
  XFillRectangle(display, image, gc, 0, 0, kWidth, kHeight);
  XftDraw* draw = XftDrawCreate(display, image, visual, colormap);
  XftFont* font = XftFontOpenName(display, screen, "IPAPGothic:pixelsize=12");
  const XRenderColor white{0xffff, 0xffff, 0xffff, 0xffff};
  XftColor colour;
  XftColorAllocValue(display, visual, colormap, &white, &colour);
  if (draw != nullptr && font != nullptr) {
    XftDrawStringUtf8(draw, &colour, font, 160, kHeight - 2,
                      reinterpret_cast<const FcChar8*>(kText), sizeof kText - 1);
  }
  XSetWindowBackgroundPixmap(display, window, image);

  std::vector<XRectangle> shape = shapeOf(0);
  XShapeCombineRectangles(display, window, ShapeBounding, 0, 0, shape.data(),
                          static_cast<int>(shape.size()), ShapeSet, YXBanded);
  XMapWindow(display, window);
  std::unique_ptr<Walker> walker;
  if (walk) walker = std::make_unique<Walker>(display, ground);
  XFlush(display);

  const int ticks = timer ? timerFd(lateness, periodUs) : -1;
  const int stop = stopSignalFd();
  baseline::waitUntilStopped(display, ticks, stop, [&](std::uint64_t expiries) {
    lateness.expired(expiries);
    if (walker) walker->step();
  });
  walker.reset();
  lateness.write();

  if (ticks >= 0) close(ticks);
  close(stop);
  XftColorFree(display, visual, colormap, &colour);
  if (font != nullptr) XftFontClose(display, font);
  if (draw != nullptr) XftDrawDestroy(draw);
  XFreeGC(display, gc);
  XFreePixmap(display, image);
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return 0;
}
