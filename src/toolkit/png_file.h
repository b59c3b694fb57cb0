// PNG files written without any library: 8-bit RGB or RGBA, no filtering, the image data in
// stored (uncompressed) deflate blocks; our pictures are small. Platform-free, so the asset
// tool and the in-memory desktop share it.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace tk {

// A PNG of width x height pixels, each `channels` bytes (3: RGB, 4: RGBA), top row first.
std::vector<std::uint8_t> encodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels);

}  // namespace tk
