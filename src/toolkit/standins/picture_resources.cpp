// Pictures come from the same files as the Windows executable's resources,
// compiled into the program.
#include <stdexcept>
#include <string>

#include "toolkit/bitmap_file.h"
#include "toolkit/standins/embedded_assets.h"
#include "toolkit/standins/pixel_pictures.h"

namespace {

// The tested bytes are the little-endian words 0 and 1 that open an icon file. A bitmap starts
// with "BM", so it fails at the first byte, and fewer than four bytes never count as an icon.
bool isIconFile(std::span<const std::uint8_t> bytes) {
  return bytes.size() >= 4 && bytes[0] == 0 && bytes[1] == 0 && bytes[2] == 1 && bytes[3] == 0;
}

}  // namespace

std::unique_ptr<tk::backend::NativePicture> tk::backend::loadPicture(int resourceId) {
  const std::span<const std::uint8_t> bytes = standin::embeddedResource(resourceId);
  const std::optional<tk::Bitmap> bitmap =
      isIconFile(bytes) ? tk::decodeIcon(bytes) : tk::decodeBmp(bytes);
  if (!bitmap)
    throw std::runtime_error("picture resource " + std::to_string(resourceId) +
                             " is missing or does not decode");
  // Left empty for a bitmap, which PixelPicture takes as opaque everywhere. An icon gets one flag
  // per pixel in the order of its pixels, so that one index serves both lists.
  std::vector<bool> transparent;
  if (isIconFile(bytes))
    for (std::uint32_t pixel : bitmap->pixels)
      transparent.push_back(pixel == tk::kTransparentPixel);
  return std::make_unique<standin::PixelPicture>(bitmap->width, bitmap->height, bitmap->pixels,
                                                 std::move(transparent));
}
