/*
 * Draws filled rectangles, outlines and lines, all of which end in plot. It tests each pixel
 * against the limit, the surface and the clip, so that shapes may reach past any of them.
 */
#include "toolkit/standins/canvas.h"

#include <algorithm>
#include <cstdlib>

namespace standin {

// Rectangles that do not meet give an empty one, never an inverted one: spans 10 to 20 and 30 to
// 40 give 30 to 30.
RECT intersection(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  if (r.left > r.right) r.right = r.left;
  if (r.top > r.bottom) r.bottom = r.top;
  return r;
}

void plot(const Surface& surface, int x, int y, std::uint32_t colour, const RECT& limit) {
  if (x < limit.left || x >= limit.right || y < limit.top || y >= limit.bottom) return;
  if (x < 0 || y < 0 || x >= surface.width || y >= surface.height) return;
  if (surface.clip != nullptr && !surface.clip->contains(x, y)) return;
  (*surface.pixels)[static_cast<std::size_t>(y) * surface.width + x] = colour;
}

void fillRect(const Surface& surface, const RECT& rect, std::uint32_t colour, const RECT& limit) {
  const RECT r = intersection(rect, limit);
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) plot(surface, x, y, colour, limit);
}

void outlineRect(const Surface& surface, const RECT& rect, std::uint32_t colour,
                 const RECT& limit) {
  // An empty rectangle has no inside, and its edges would otherwise be painted outside it.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  fillRect(surface, {rect.left, rect.top, rect.right, rect.top + 1}, colour, limit);
  fillRect(surface, {rect.left, rect.bottom - 1, rect.right, rect.bottom}, colour, limit);
  fillRect(surface, {rect.left, rect.top, rect.left + 1, rect.bottom}, colour, limit);
  fillRect(surface, {rect.right - 1, rect.top, rect.right, rect.bottom}, colour, limit);
}

void drawLine(const Surface& surface, POINT from, POINT to, int thickness, std::uint32_t colour,
              const RECT& limit) {
  thickness = std::max(thickness, 1);
  // An even width grows down and to the right of the line, as a wide pen does.
  const int back = (thickness - 1) / 2;
  // With thickness 4, back is 1 and a dot at x = 10 covers 9 to 12.
  auto dot = [&](int x, int y) {
    fillRect(surface, {x - back, y - back, x - back + thickness, y - back + thickness}, colour,
             limit);
  };
  // Only what can show is walked: the lines of a dialog reach far past its edges.
  const RECT area = intersection(limit, {0, 0, surface.width, surface.height});
  int x = from.x, y = from.y;
  const int dx = std::abs(to.x - x), dy = -std::abs(to.y - y);
  const int sx = x < to.x ? 1 : -1, sy = y < to.y ? 1 : -1;
  // Bresenham's method, with dy held negative so that one error term serves all directions. From
  // (0,0) to (4,2) it starts at 2 and visits (1,1), (2,1), (3,2) and (4,2).
  int error = dx + dy;
  while (true) {
    // Tested only in the direction of travel, so that a line that starts outside can still come
    // in. The margin of one thickness keeps wide dots whose centre is already outside.
    const bool beyond = (sx > 0 ? x >= area.right + thickness : x < area.left - thickness) ||
                        (sy > 0 ? y >= area.bottom + thickness : y < area.top - thickness);
    if (beyond) break;
    dot(x, y);
    if (x == to.x && y == to.y) break;
    // Both tests use the value from before either step, so that one pass can move diagonally.
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

}  // namespace standin
