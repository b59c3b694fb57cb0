// The shipped sprite pictures as the tests see them: decoded pixels and their opaque mask.
#pragma once

#include <cstdint>

#include "toolkit/bitmap_file.h"

// Picture of sprite index 0 to 8, decoded from the pictures compiled into the program.
const tk::Bitmap& SpritePicture(int index);
// Whether the pixel differs from the key colour (the top-left pixel).
bool IsOpaque(const tk::Bitmap& picture, int x, int y);
