// Pixels composed on the program's side put into a window, only the part that changed.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/x11/connection.h"
#include "winapi.h"

namespace tk::x11 {

// Puts `area` of the width x height pixels (0x00RRGGBB, or 0xAARRGGBB premultiplied for a
// window of the alpha visual) at the same place of the window.
void putPixels(::Window window, const std::vector<std::uint32_t>& pixels, int width, int height,
               const RECT& area, bool alpha = false);

}  // namespace tk::x11
