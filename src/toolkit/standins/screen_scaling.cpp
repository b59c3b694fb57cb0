#include "toolkit/standins/screen_scaling.h"

#include <algorithm>

namespace standin {

namespace {

// Whole-number division rounded down, and up, also for negative numerators.
int floorDiv(int a, int b) {
  return a / b - (a % b != 0 && a < 0 ? 1 : 0);
}
int ceilDiv(int a, int b) {
  return -floorDiv(-a, b);
}

}  // namespace

int scaleForDpi(int dpi) {
  return std::max(1, dpi / 96);
}

RECT ScreenScaling::fromScreen(const RECT& screen) const {
  return {ceilDiv(screen.left - originX, scale), ceilDiv(screen.top - originY, scale),
          floorDiv(screen.right - originX, scale), floorDiv(screen.bottom - originY, scale)};
}

ScreenScaling scalingFor(int dpi, const RECT& screenWorkArea, POINT corner) {
  ScreenScaling s;
  s.scale = scaleForDpi(dpi);
  const int left = screenWorkArea.left - corner.x, bottom = screenWorkArea.bottom - corner.y;
  s.originX = corner.x + left - floorDiv(left, s.scale) * s.scale;
  s.originY = corner.y + bottom - floorDiv(bottom, s.scale) * s.scale;
  return s;
}

std::vector<RECT> shapeOnScreen(const std::vector<RECT>& rects, int scale, int rowsShown) {
  std::vector<RECT> shown;
  shown.reserve(rects.size());
  for (const RECT& r : rects) {
    const RECT s{r.left * scale, r.top * scale, r.right * scale,
                 std::min<LONG>(r.bottom * scale, rowsShown)};
    // Bands come from the top down: the first one that starts too low ends the shape.
    if (s.top >= rowsShown) break;
    if (s.right > s.left && s.bottom > s.top) shown.push_back(s);
  }
  return shown;
}

}  // namespace standin
