// PNG files of the desktop's pictures, written without any library: 8-bit RGB, no filtering,
// the image data in stored (uncompressed) deflate blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/headless/desktop.h"

namespace hl::detail {

std::vector<std::uint8_t> encodePng(const Image& image);

}  // namespace hl::detail
