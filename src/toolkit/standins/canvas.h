// Plain drawing on a pixel surface: a window's persistent image or a window being rendered.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/standins/rect_set.h"
#include "winapi.h"

namespace standin {

struct Surface {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t>* pixels = nullptr;
  const RectSet* clip = nullptr;  // null: no clip
};

RECT intersection(const RECT& a, const RECT& b);
// Sets one pixel if it lies in `limit`, on the surface and in its clip.
void plot(const Surface& surface, int x, int y, std::uint32_t colour, const RECT& limit);
void fillRect(const Surface& surface, const RECT& rect, std::uint32_t colour, const RECT& limit);
// A one-pixel outline just inside the rectangle.
void outlineRect(const Surface& surface, const RECT& rect, std::uint32_t colour, const RECT& limit);
// A straight line of square dots `thickness` wide, both ends included.
void drawLine(const Surface& surface, POINT from, POINT to, int thickness, std::uint32_t colour,
              const RECT& limit);

}  // namespace standin
