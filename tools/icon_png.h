// The program's icon as a PNG, for desktops that take icons as PNG files (the Linux desktop
// entry's icon theme).
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/bitmap_file.h"

// The picture at size x size pixels as 8-bit RGBA, top row first: each pixel is the picture's
// pixel nearest to its centre, never a blend, so the picture keeps its hard edges at every
// size; tk::kTransparentPixel becomes fully transparent, every other pixel opaque.
std::vector<std::uint8_t> iconPixels(const tk::Bitmap& picture, int size);

// The same pixels as a PNG file.
std::vector<std::uint8_t> iconPng(const tk::Bitmap& picture, int size);
