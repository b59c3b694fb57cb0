// Decoding of the picture files the game ships: uncompressed device-independent bitmaps and
// single-image icons. Platform-free, so the asset tool and the in-memory desktop share it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace tk {

// The colour decodeIcon gives a pixel that the icon's mask leaves out.
inline constexpr std::uint32_t kTransparentPixel = 0xFF000000;

struct Bitmap {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, top row first

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// A .bmp file with 1, 4, 8 or 24 bits per pixel, uncompressed, bottom-up or top-down.
// Anything else, or a file too short for what its headers claim, gives nullopt.
std::optional<Bitmap> decodeBmp(std::span<const std::uint8_t> fileBytes);

// The first image of an .ico file (1, 4, 8 or 24 bits per pixel with its 1-bit mask);
// pixels the mask leaves out are kTransparentPixel.
std::optional<Bitmap> decodeIcon(std::span<const std::uint8_t> icoBytes);

}  // namespace tk
