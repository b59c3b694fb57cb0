// PNG files of the desktop's pictures: 8-bit RGB.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/headless/desktop.h"

namespace hl::detail {

std::vector<std::uint8_t> encodePng(const Image& image);

}  // namespace hl::detail
