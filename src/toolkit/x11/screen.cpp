// The screen's size, work area and dots per inch, as the system metrics and the toolkit's
// twips-per-pixel factors report them.
#include "toolkit/x11/screen.h"

#include <cmath>
#include <cstdlib>

#include "toolkit/app.h"
#include "toolkit/standins/system_metrics.h"
#include "toolkit/x11/connection.h"

namespace tk::x11 {

namespace {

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

}  // namespace tk::x11

namespace tk {

float twipsPerPixelX() {
  return 1440.0f / static_cast<float>(x11::screenDpi());
}
float twipsPerPixelY() {
  return 1440.0f / static_cast<float>(x11::screenDpi());
}

}  // namespace tk

// As on Windows, the screen is the primary monitor, and positions count from its corner.
int standin::screenWidth() {
  const RECT monitor = tk::x11::primaryMonitorRect();
  return monitor.right - monitor.left;
}
int standin::screenHeight() {
  const RECT monitor = tk::x11::primaryMonitorRect();
  return monitor.bottom - monitor.top;
}
RECT standin::workArea() {
  const RECT area = tk::x11::workArea();
  const POINT origin = tk::x11::gameOrigin();
  return {area.left - origin.x, area.top - origin.y, area.right - origin.x, area.bottom - origin.y};
}
int standin::captionHeight() {
  return tk::x11::kCaptionHeight;
}
