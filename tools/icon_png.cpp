#include "icon_png.h"

#include <stdexcept>

#include "toolkit/png_file.h"

namespace {

// The picture's column (or row) whose span holds the centre of the icon's pixel `at`; where the
// centre falls on the border of two, the first of them, so that halving keeps each block's
// top-left pixel.
int nearest(int at, int pictureSize, int size) {
  return static_cast<int>(((2LL * at + 1) * pictureSize - 1) / (2LL * size));
}

}  // namespace

std::vector<std::uint8_t> iconPixels(const tk::Bitmap& picture, int size) {
  if (size < 1 || picture.width < 1 || picture.height < 1) {
    throw std::invalid_argument("iconPixels: an empty picture or a size below 1");
  }
  std::vector<std::uint8_t> rgba;
  rgba.reserve(4 * static_cast<std::size_t>(size) * static_cast<std::size_t>(size));
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint32_t pixel =
          picture.at(nearest(x, picture.width, size), nearest(y, picture.height, size));
      const bool transparent = pixel == tk::kTransparentPixel;
      rgba.push_back(transparent ? 0 : static_cast<std::uint8_t>(pixel >> 16));
      rgba.push_back(transparent ? 0 : static_cast<std::uint8_t>(pixel >> 8));
      rgba.push_back(transparent ? 0 : static_cast<std::uint8_t>(pixel));
      rgba.push_back(transparent ? 0 : 0xFF);
    }
  }
  return rgba;
}

std::vector<std::uint8_t> iconPng(const tk::Bitmap& picture, int size) {
  return tk::encodePng(size, size, 4, iconPixels(picture, size));
}
