/*
 * Turns a picture with one 32-bit value per pixel into packed RGB bytes, has the toolkit's encoder
 * make a PNG of them, and writes that to disk.
 */
#include "toolkit/headless/png_writer.h"

#include <fstream>

#include "toolkit/png_file.h"

std::vector<std::uint8_t> hl::detail::encodePng(const Image& image) {
  std::vector<std::uint8_t> rgb;
  rgb.reserve(3 * image.pixels.size());
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t p = image.at(x, y);
      // The casts keep the low eight bits: 0xD4D0C8 gives D4, D0, C8.
      rgb.push_back(static_cast<std::uint8_t>(p >> 16));
      rgb.push_back(static_cast<std::uint8_t>(p >> 8));
      rgb.push_back(static_cast<std::uint8_t>(p));
    }
  }
  return tk::encodePng(image.width, image.height, 3, rgb);
}

bool hl::writePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * image.height)
    return false;
  const std::vector<std::uint8_t> bytes = detail::encodePng(image);
  // If the file can't be opened the stream is already failed, the write does nothing and the
  // result is false.
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(file);
}
