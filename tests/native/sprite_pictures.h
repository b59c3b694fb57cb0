// The shipped sprite pictures and region records as the tests see them: decoded pixels, their
// opaque mask, the pixels a record covers, and what a sprite window shows on the screen.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <utility>

#include "toolkit/bitmap_file.h"
#include "toolkit/form.h"

// Picture of sprite index 0 to 8, decoded from the pictures compiled into the program.
const tk::Bitmap& SpritePicture(int index);
// Whether the pixel differs from the key colour (the top-left pixel).
bool IsOpaque(const tk::Bitmap& picture, int x, int y);

using Pixels = std::set<std::pair<int, int>>;
// The pixels that a sprite's record covers, shifted by (dx, dy).
Pixels RecordPixels(int index, int dx = 0, int dy = 0);
// The pixels of the window, in window coordinates, that its region holds.
Pixels RegionPixels(tk::Form& form);
// Whether the window is cut to the sprite's region and the screen shows the sprite's picture in
// it, wherever no window above covers it.
::testing::AssertionResult ShowsSprite(tk::Form& form, int index);
