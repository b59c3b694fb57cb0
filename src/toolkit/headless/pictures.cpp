/*
 * Copies a decoded picture onto a pixel surface one pixel at a time, after cutting the target area
 * to the surface and an optional limit, so the copy loop needs no bounds checks of its own.
 */
#include "toolkit/headless/pictures.h"

#include <algorithm>

namespace hl::detail {

PixelPicture::PixelPicture(int width, int height, std::vector<std::uint32_t> pixels,
                           std::vector<bool> transparent)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      transparent_(std::move(transparent)) {}

void drawPicture(const Surface& surface, const tk::Picture& picture, int x, int y,
                 std::optional<RECT> limit) {
  if (picture.empty() || surface.pixels == nullptr) return;
  // The cast is unchecked, so a non-empty picture must hold a PixelPicture.
  const auto& source = static_cast<const PixelPicture&>(picture.native());
  RECT area{0, 0, surface.width, surface.height};
  if (limit) {
    area.left = std::max(area.left, limit->left);
    area.top = std::max(area.top, limit->top);
    area.right = std::min(area.right, limit->right);
    area.bottom = std::min(area.bottom, limit->bottom);
  }
  // With x = -5 and a picture 16 wide, columns 0 to 10 are drawn, read from source columns 5 to
  // 15.
  const int x0 = std::max<int>(x, area.left);
  const int y0 = std::max<int>(y, area.top);
  const int x1 = std::min<int>(x + source.width(), area.right);
  const int y1 = std::min<int>(y + source.height(), area.bottom);
  for (int py = y0; py < y1; ++py)
    for (int px = x0; px < x1; ++px) {
      if (!source.opaque(px - x, py - y)) continue;
      if (surface.clip != nullptr && !surface.clip->contains(px, py)) continue;
      (*surface.pixels)[static_cast<std::size_t>(py) * surface.width + px] =
          source.at(px - x, py - y);
    }
}

}  // namespace hl::detail
