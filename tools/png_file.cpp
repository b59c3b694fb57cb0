/*
 * Builds a complete PNG in memory without a compression library. encodePng lays out the scaled
 * rows as RGBA, zlibStored wraps them in a zlib stream, and putChunk frames the header, the data
 * and the end marker with length and checksum. The chunks must be appended in that order, straight
 * after the signature.
 */
#include "png_file.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string_view>

namespace {

using Bytes = std::vector<std::uint8_t>;

void putBig32(Bytes& out, std::uint32_t v) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// CRC-32 one byte at a time, through a table built on the first call. PNG requires the register to
// start as all ones and the result to be inverted.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  static const auto table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

void putChunk(Bytes& out, std::string_view type, const Bytes& data) {
  putBig32(out, static_cast<std::uint32_t>(data.size()));
  // Taken after the length is written, because the checksum covers the type and the data but not
  // the length.
  const std::size_t start = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  putBig32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored (uncompressed) deflate blocks.
Bytes zlibStored(const Bytes& raw) {
  Bytes out = {0x78, 0x01};
  // A stored block's length field has 16 bits, so 70000 bytes become blocks of 65535 and 4465.
  constexpr std::size_t kBlock = 65535;
  std::size_t at = 0;
  // The test comes last so that empty input still yields one final block, without which the stream
  // would have no end.
  do {
    const std::size_t n = std::min(kBlock, raw.size() - at);
    const bool last = at + n == raw.size();
    // Bit 0 marks the last block and the zero type bits mean stored. Length and complement follow,
    // low byte first.
    out.push_back(last ? 1 : 0);
    out.push_back(static_cast<std::uint8_t>(n));
    out.push_back(static_cast<std::uint8_t>(n >> 8));
    out.push_back(static_cast<std::uint8_t>(~n));
    out.push_back(static_cast<std::uint8_t>(~n >> 8));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes, which closes the stream high byte first, unlike the block
  // lengths.
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : raw) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  putBig32(out, (b << 16) | a);
  return out;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const tk::Bitmap& picture, int scale) {
  if (scale < 1 || picture.width < 1 || picture.height < 1) {
    throw std::invalid_argument("encodePng: an empty picture or a scale below 1");
  }
  const auto width = static_cast<std::uint32_t>(picture.width * scale);
  const auto height = static_cast<std::uint32_t>(picture.height * scale);

  Bytes rows;  // each row: filter type 0, then RGBA
  // One filter byte plus four bytes per pixel: a row 2 pixels wide takes 9 bytes.
  rows.reserve((1 + 4 * static_cast<std::size_t>(width)) * height);
  for (std::uint32_t y = 0; y < height; ++y) {
    rows.push_back(0);
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint32_t pixel =
          picture.at(static_cast<int>(x) / scale, static_cast<int>(y) / scale);
      const bool transparent = pixel == tk::kTransparentPixel;
      rows.push_back(transparent ? 0 : static_cast<std::uint8_t>(pixel >> 16));
      rows.push_back(transparent ? 0 : static_cast<std::uint8_t>(pixel >> 8));
      rows.push_back(transparent ? 0 : static_cast<std::uint8_t>(pixel));
      rows.push_back(transparent ? 0 : 0xFF);
    }
  }

  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBig32(header, width);
  putBig32(header, height);
  header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits, RGBA, deflate, no filter, no interlace
  putChunk(png, "IHDR", header);
  putChunk(png, "IDAT", zlibStored(rows));
  putChunk(png, "IEND", {});
  return png;
}
