// Pictures as pixels, decoded from the resources compiled into the program.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/standins/canvas.h"

namespace standin {

class PixelPicture : public tk::backend::NativePicture {
 public:
  PixelPicture(int width, int height, std::vector<std::uint32_t> pixels,
               std::vector<bool> transparent = {});
  int width() const override { return width_; }
  int height() const override { return height_; }
  std::uint32_t at(int x, int y) const { return pixels_[index(x, y)]; }
  // Icons leave the pixels under their mask alone; bitmaps cover everything.
  bool opaque(int x, int y) const { return transparent_.empty() || !transparent_[index(x, y)]; }

 private:
  std::size_t index(int x, int y) const { return static_cast<std::size_t>(y) * width_ + x; }
  int width_;
  int height_;
  std::vector<std::uint32_t> pixels_;
  std::vector<bool> transparent_;
};

// Copies the picture at natural size with its top-left at (x, y), cut to `limit` (surface
// coordinates) and to the surface's clip.
void drawPicture(const Surface& surface, const tk::Picture& picture, int x, int y,
                 std::optional<RECT> limit = std::nullopt);

}  // namespace standin
