// Colours as the backends without the Windows system paint them.
#pragma once

#include <cstdint>

#include "toolkit/types.h"

namespace standin {

// A toolkit colour (0x00BBGGRR or a system colour) as a pixel, 0x00RRGGBB.
std::uint32_t pixelOf(tk::Colour colour);

}  // namespace standin
