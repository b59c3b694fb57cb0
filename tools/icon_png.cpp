/*
 * Enlarges a picture by a whole factor, turns its pixels into RGBA bytes and leaves the PNG format
 * itself to tk::encodePng.
 */
#include "icon_png.h"

#include <stdexcept>

#include "toolkit/png_file.h"

std::vector<std::uint8_t> iconPng(const tk::Bitmap& picture, int scale) {
  if (scale < 1 || picture.width < 1 || picture.height < 1) {
    throw std::invalid_argument("iconPng: an empty picture or a scale below 1");
  }
  const int width = picture.width * scale;
  const int height = picture.height * scale;
  std::vector<std::uint8_t> rgba;
  rgba.reserve(4 * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Integer division makes each block of scale by scale output pixels read one source pixel:
      // at scale 3, columns 0 to 2 read column 0 and column 3 reads column 1.
      const std::uint32_t pixel = picture.at(x / scale, y / scale);
      const bool transparent = pixel == tk::kTransparentPixel;
      rgba.push_back(transparent ? 0 : static_cast<std::uint8_t>(pixel >> 16));
      rgba.push_back(transparent ? 0 : static_cast<std::uint8_t>(pixel >> 8));
      rgba.push_back(transparent ? 0 : static_cast<std::uint8_t>(pixel));
      rgba.push_back(transparent ? 0 : 0xFF);
    }
  }
  return tk::encodePng(width, height, 4, rgba);
}
