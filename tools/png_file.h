// PNG files of the program's pictures, for desktops that take icons as PNG (the Linux
// desktop entry's icon theme). Written uncompressed: the pictures are a few kilobytes.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/bitmap_file.h"

// The picture as an 8-bit RGBA PNG, every pixel repeated scale times across and down;
// tk::kTransparentPixel becomes fully transparent, every other pixel opaque.
std::vector<std::uint8_t> encodePng(const tk::Bitmap& picture, int scale);
