// The program's icon as a PNG, for desktops that take icons as PNG files (the Linux desktop
// entry's icon theme).
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/bitmap_file.h"

// The picture as an 8-bit RGBA PNG, every pixel repeated scale times across and down;
// tk::kTransparentPixel becomes fully transparent, every other pixel opaque.
std::vector<std::uint8_t> iconPng(const tk::Bitmap& picture, int scale);
