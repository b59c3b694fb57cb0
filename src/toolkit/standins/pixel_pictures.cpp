/*
 * Draws a decoded picture onto a surface pixel by pixel. The picture's rectangle is cut to the
 * surface and the optional limit, then to each clip rectangle in turn, and only the opaque pixels
 * of what is left are copied.
 */
#include "toolkit/standins/pixel_pictures.h"

namespace standin {

PixelPicture::PixelPicture(int width, int height, std::vector<std::uint32_t> pixels,
                           std::vector<bool> transparent)
    : width_(width),
      height_(height),
      pixels_(std::move(pixels)),
      transparent_(std::move(transparent)) {}

void drawPicture(const Surface& surface, const tk::Picture& picture, int x, int y,
                 std::optional<RECT> limit) {
  if (picture.empty() || surface.pixels == nullptr) return;
  const auto& source = static_cast<const PixelPicture&>(picture.native());
  // Cutting to the surface keeps both pixel indexes in range: at x = -3 a picture 10 wide covers
  // at most columns 0 to 6, read from its own column 3.
  RECT area = intersection({0, 0, surface.width, surface.height},
                           {x, y, x + source.width(), y + source.height()});
  if (limit) area = intersection(area, *limit);
  // The clip's rectangles do not overlap, so each pixel is looked at once.
  auto copy = [&](const RECT& part) {
    const RECT r = intersection(part, area);
    for (int py = r.top; py < r.bottom; ++py)
      for (int px = r.left; px < r.right; ++px)
        if (source.opaque(px - x, py - y))
          (*surface.pixels)[static_cast<std::size_t>(py) * surface.width + px] =
              source.at(px - x, py - y);
  };
  if (surface.clip == nullptr)
    copy(area);
  else
    for (const RECT& part : surface.clip->rects()) copy(part);
}

}  // namespace standin
