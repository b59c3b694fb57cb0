// The screen's size, work area and dots per inch, as the system metrics and the toolkit's
// twips-per-pixel factors report them.
#include "toolkit/x11/screen.h"

#include <cmath>
#include <cstdlib>

#include "toolkit/x11/connection.h"

namespace tk::x11 {

namespace {

// Up to `count` 32-bit values of a CARDINAL property of the root window.
int rootCardinals(Atom property, long offset, long count, long* values) {
  Connection& c = connection();
  Atom type = 0;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  const int got = XGetWindowProperty(c.display, c.root, property, offset, count, 0, XA_CARDINAL,
                                     &type, &format, &items, &after, &data);
  int n = 0;
  if (got == 0 && data != nullptr && type == XA_CARDINAL && format == 32) {
    const auto* longs = reinterpret_cast<const long*>(data);  // format 32 comes as longs
    for (; n < static_cast<int>(items) && n < count; ++n) values[n] = longs[n];
  }
  if (data != nullptr) XFree(data);
  return n;
}

// Dots per inch from the X resource Xft.dpi, as the desktop's settings set it; 96 without it.
int screenDpi() {
  static const int dpi = [] {
    Display* d = display();
    XrmInitialize();
    const char* resources = XResourceManagerString(d);
    int found = 96;
    if (resources == nullptr) return found;
    XrmDatabase db = XrmGetStringDatabase(resources);
    char* type = nullptr;
    XrmValue value{};
    if (db != nullptr && XrmGetResource(db, "Xft.dpi", "Xft.Dpi", &type, &value) &&
        value.addr != nullptr) {
      const double dots = std::strtod(value.addr, nullptr);
      if (dots >= 24 && dots <= 960) found = static_cast<int>(std::lround(dots));
    }
    if (db != nullptr) XrmDestroyDatabase(db);
    return found;
  }();
  return dpi;
}

}  // namespace

int dotsPerInch() {
  return screenDpi();
}

RECT screenRect() {
  Connection& c = connection();
  return {0, 0, DisplayWidth(c.display, c.screen), DisplayHeight(c.display, c.screen)};
}

RECT workArea() {
  const RECT screen = screenRect();
  long desktop = 0;
  if (rootCardinals(connection().atoms.netCurrentDesktop, 0, 1, &desktop) != 1) desktop = 0;
  long area[4];
  if (desktop < 0 || rootCardinals(connection().atoms.netWorkArea, desktop * 4, 4, area) != 4)
    return screen;
  RECT r{static_cast<LONG>(area[0]), static_cast<LONG>(area[1]),
         static_cast<LONG>(area[0] + area[2]), static_cast<LONG>(area[1] + area[3])};
  if (r.right <= r.left || r.bottom <= r.top) return screen;
  return r;
}

}  // namespace tk::x11
