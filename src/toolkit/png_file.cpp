/*
 * Builds a PNG in memory: the signature, then a header, one data chunk and an end chunk. The rows
 * are first gathered into one buffer, each behind its filter byte, then wrapped as a zlib stream,
 * since the chunk's length must be known before its bytes.
 */
#include "toolkit/png_file.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace tk {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Works bytewise through a table built on the first call, with the reflected polynomial. PNG asks
// for the start at all ones and the final inversion.
std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < size; ++i) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Reducing at each step keeps both sums below 65521, so that neither overflows and b fits the
// upper half. No data gives 1.
std::uint32_t adler32(const Bytes& data) {
  std::uint32_t a = 1, b = 0;
  for (std::uint8_t byte : data) {
    a = (a + byte) % 65521;
    b = (b + a) % 65521;
  }
  return (b << 16) | a;
}

void putBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8)
    out.push_back(static_cast<std::uint8_t>(value >> shift));
}

void putChunk(Bytes& out, std::string_view type, const Bytes& data) {
  putBigEndian(out, static_cast<std::uint32_t>(data.size()));
  const std::size_t typeAt = out.size();
  out.insert(out.end(), type.begin(), type.end());
  out.insert(out.end(), data.begin(), data.end());
  // The checksum covers the type and the data but not the length, hence typeAt is taken after the
  // length is written.
  putBigEndian(out, crc32(out.data() + typeAt, out.size() - typeAt));
}

// A zlib stream of stored blocks, at most 65535 bytes each.
Bytes zlibStored(const Bytes& raw) {
  Bytes out{0x78, 0x01};
  std::size_t at = 0;
  // Runs once even for no data, as the stream needs a block marked last. 70000 bytes make blocks
  // of 65535 and 4465, the second marked last.
  do {
    const std::size_t length = std::min<std::size_t>(raw.size() - at, 65535);
    const bool last = at + length == raw.size();
    out.push_back(last ? 1 : 0);
    // The length goes low byte first, then its complement, unlike the big-endian numbers elsewhere
    // in the file.
    out.push_back(static_cast<std::uint8_t>(length & 0xFF));
    out.push_back(static_cast<std::uint8_t>(length >> 8));
    out.push_back(static_cast<std::uint8_t>(~length & 0xFF));
    out.push_back(static_cast<std::uint8_t>((~length >> 8) & 0xFF));
    out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
               raw.begin() + static_cast<std::ptrdiff_t>(at + length));
    at += length;
  } while (at < raw.size());
  putBigEndian(out, adler32(raw));
  return out;
}

}  // namespace

// The pixels must hold at least height * width * channels bytes without padding between rows,
// since subspan does not check its range.
std::vector<std::uint8_t> encodePng(int width, int height, int channels,
                                    std::span<const std::uint8_t> pixels) {
  Bytes out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  putBigEndian(header, static_cast<std::uint32_t>(width));
  putBigEndian(header, static_cast<std::uint32_t>(height));
  const std::uint8_t colourType = channels == 4 ? 6 : 2;
  // 8 bits, RGB or RGBA, deflate, no filter, no interlace
  header.insert(header.end(), {8, colourType, 0, 0, 0});
  putChunk(out, "IHDR", header);

  const std::size_t rowBytes = static_cast<std::size_t>(channels) * static_cast<std::size_t>(width);
  Bytes raw;
  raw.reserve(static_cast<std::size_t>(height) * (1 + rowBytes));
  for (int y = 0; y < height; ++y) {
    raw.push_back(0);  // filter: none
    const auto row = pixels.subspan(static_cast<std::size_t>(y) * rowBytes, rowBytes);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  putChunk(out, "IDAT", zlibStored(raw));
  putChunk(out, "IEND", {});
  return out;
}

}  // namespace tk
