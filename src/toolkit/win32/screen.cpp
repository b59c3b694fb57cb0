#include "toolkit/app.h"
#include "winapi.h"

namespace tk {

namespace {

// The process is not DPI-aware, so the system's logical DPI holds for the whole run.
int screenCaps(int index) {
  HDC screen = GetDC(nullptr);
  const int value = GetDeviceCaps(screen, index);
  ReleaseDC(nullptr, screen);
  return value;
}

}  // namespace

float twipsPerPixelX() {
  static const float factor = 1440.0f / static_cast<float>(screenCaps(LOGPIXELSX));
  return factor;
}

float twipsPerPixelY() {
  static const float factor = 1440.0f / static_cast<float>(screenCaps(LOGPIXELSY));
  return factor;
}

}  // namespace tk
