#include "toolkit/wayland/fractional_grid.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace tk::wayland {

int outputPixel(int logical, int scale120) {
  const long long twice = 2LL * std::llabs(logical) * scale120;
  const int magnitude = static_cast<int>((twice + 120) / 240);
  return logical < 0 ? -magnitude : magnitude;
}

GridSpan spanOver(int first, int count, int scale120) {
  GridSpan span;
  if (scale120 <= 0) return span;
  // The last logical start at or before `first`.
  int start = static_cast<int>(std::floor(static_cast<double>(first) * 120 / scale120));
  while (outputPixel(start, scale120) > first) --start;
  while (outputPixel(start + 1, scale120) <= first) ++start;
  // The first logical end at or after the last wanted pixel's end.
  const int last = first + (count > 0 ? count : 0);
  int end = start + 1;
  while (outputPixel(end, scale120) < last) ++end;
  span.logical = start;
  span.length = end - start;
  span.pad = first - outputPixel(start, scale120);
  span.pixels = outputPixel(end, scale120) - outputPixel(start, scale120);
  return span;
}

int pixelWithin(int surfaceLogical, double offset, int scale120) {
  const double shown = (surfaceLogical + offset) * scale120 / 120.0;
  // A surface's left edge may lie within the pixel before its first, the compositor rounding
  // the edge up: the pointer there is on the first.
  return std::max(0, static_cast<int>(std::floor(shown)) - outputPixel(surfaceLogical, scale120));
}

}  // namespace tk::wayland
