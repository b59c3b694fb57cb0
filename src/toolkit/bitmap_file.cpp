/*
 * Turns the bytes of a .bmp or .ico file into rows of 0x00RRGGBB pixels, top row first. Both
 * decoders find the bitmap header inside their container, let readDibHeader check it and work out
 * where the palette lies, and hand the pixel bytes to decodePixels. The icon decoder then goes
 * over the result once more and overwrites the pixels its mask leaves out. Sizes and offsets taken
 * from the data are compared with the bytes present before they are used for reading, and a failed
 * check gives nullopt rather than part of a picture.
 */
#include "toolkit/bitmap_file.h"

namespace tk {
namespace {

using Bytes = std::span<const std::uint8_t>;

// Pictures larger than this are no picture of ours; the limit also keeps the size sums small.
constexpr std::int64_t kMaxSide = 16384;

// Little-endian fields; callers have checked that the bytes are there.
std::uint32_t readU16(Bytes bytes, std::size_t offset) {
  return static_cast<std::uint32_t>(bytes[offset] | bytes[offset + 1] << 8);
}

std::uint32_t readU32(Bytes bytes, std::size_t offset) {
  // Each byte is widened to unsigned before its shift; as a plain int, a top byte of 0x80 or more
  // would be shifted into the sign bit.
  return static_cast<std::uint32_t>(bytes[offset]) |
         static_cast<std::uint32_t>(bytes[offset + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[offset + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[offset + 3]) << 24;
}

// Bytes from one stored row to the next: the bits of a row rounded up to whole groups of 32. Three
// pixels of 24 bits are 72 bits, and (72 + 31) / 32 * 4 gives 12 bytes, 3 of them padding.
std::size_t rowStride(std::int64_t width, int bits) {
  return static_cast<std::size_t>((width * bits + 31) / 32 * 4);
}

struct DibHeader {
  std::int64_t width = 0;
  std::int64_t height = 0;  // as stored: negative for top-down rows
  int bits = 0;
  std::size_t paletteEntries = 0;
  std::size_t paletteOffset = 0;  // from the start of the header
  std::size_t paletteEnd = 0;     // where the pixels of an icon image begin
};

// Expects the span to begin at the bitmap header. On success the whole palette lies inside the
// span, so decodePixels can read it without further checks; the pixel rows are left for
// decodePixels to check.
std::optional<DibHeader> readDibHeader(Bytes dib) {
  if (dib.size() < 40) return std::nullopt;
  const auto headerSize = readU32(dib, 0);
  const auto width = readU32(dib, 4);
  const auto height = readU32(dib, 8);
  const auto planes = readU16(dib, 12);
  const auto bits = readU16(dib, 14);
  const auto compression = readU32(dib, 16);
  const auto coloursUsed = readU32(dib, 32);
  if (headerSize < 40 || headerSize > 1024) return std::nullopt;
  if (planes != 1 || compression != 0) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return std::nullopt;

  DibHeader h;
  // Going through a signed 32-bit value restores the sign: a stored 0xFFFFFFF0 becomes -16, which
  // means 16 rows stored from the top.
  h.width = static_cast<std::int32_t>(width);
  h.height = static_cast<std::int32_t>(height);
  h.bits = static_cast<int>(bits);
  // The height may reach twice the limit because an icon counts its mask rows too; decodeBmp
  // applies the single limit itself. A width above zero also keeps the row stride from being zero
  // when it is divided by.
  if (h.width <= 0 || h.width > kMaxSide || h.height == 0 || h.height < -2 * kMaxSide ||
      h.height > 2 * kMaxSide) {
    return std::nullopt;
  }
  if (h.bits <= 8) {
    const std::size_t most = std::size_t{1} << h.bits;
    // A count of zero stands for the full palette, such as 16 entries at 4 bits. Larger counts are
    // refused, which also keeps the sum for paletteEnd small.
    h.paletteEntries = coloursUsed == 0 ? most : coloursUsed;
    if (h.paletteEntries > most) return std::nullopt;
  }
  h.paletteOffset = headerSize;
  h.paletteEnd = h.paletteOffset + 4 * h.paletteEntries;
  if (h.paletteEnd > dib.size()) return std::nullopt;
  return h;
}

// Decodes `rows` rows of pixels stored from `pixelData`, bottom row first unless topDown.
std::optional<Bitmap> decodePixels(Bytes dib, const DibHeader& h, Bytes pixelData, int rows,
                                   bool topDown) {
  const std::size_t stride = rowStride(h.width, h.bits);
  // Dividing the bytes by the stride counts the complete rows present, so the last row needs its
  // padding as well.
  if (pixelData.size() / stride < static_cast<std::size_t>(rows)) return std::nullopt;

  std::vector<std::uint32_t> palette(h.paletteEntries);
  for (std::size_t i = 0; i < h.paletteEntries; ++i) {
    const std::size_t at = h.paletteOffset + 4 * i;  // blue, green, red, reserved
    palette[i] = static_cast<std::uint32_t>(dib[at + 2]) << 16 |
                 static_cast<std::uint32_t>(dib[at + 1]) << 8 | dib[at];
  }

  Bitmap out;
  out.width = static_cast<int>(h.width);
  out.height = rows;
  out.pixels.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(rows));
  for (int y = 0; y < rows; ++y) {
    const std::size_t storedRow = static_cast<std::size_t>(topDown ? y : rows - 1 - y);
    const std::uint8_t* row = pixelData.data() + storedRow * stride;
    for (int x = 0; x < out.width; ++x) {
      std::uint32_t colour = 0;
      if (h.bits == 24) {
        const std::uint8_t* p = row + 3 * static_cast<std::size_t>(x);
        colour =
            static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[1]) << 8 | p[0];
      } else {
        const std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(h.bits);
        // The leftmost pixel sits in the highest bits of a byte. At 4 bits, pixel 3 starts at bit
        // 12, so it is in byte 1 with shift 8 - 4 - 4 = 0, the low half; pixel 2 gets shift 4, the
        // high half.
        const unsigned shift = 8 - h.bits - static_cast<unsigned>(bit % 8);
        const std::size_t index = (row[bit / 8] >> shift) & ((1u << h.bits) - 1);
        // A palette may hold fewer entries than the bits can address, so an index beyond it
        // rejects the whole picture.
        if (index >= palette.size()) return std::nullopt;
        colour = palette[index];
      }
      out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width) +
                 static_cast<std::size_t>(x)] = colour;
    }
  }
  return out;
}

}  // namespace

std::optional<Bitmap> decodeBmp(Bytes fileBytes) {
  constexpr std::size_t kFileHeaderSize = 14;
  if (fileBytes.size() < kFileHeaderSize || fileBytes[0] != 'B' || fileBytes[1] != 'M') {
    return std::nullopt;
  }
  const auto pixelOffset = readU32(fileBytes, 10);
  const Bytes dib = fileBytes.subspan(kFileHeaderSize);
  const auto header = readDibHeader(dib);
  // pixelOffset counts from the start of the file but paletteEnd from the bitmap header, hence the
  // added 14 bytes. An offset equal to the file size passes here and then fails in decodePixels,
  // which finds no rows.
  if (!header || pixelOffset < kFileHeaderSize + header->paletteEnd ||
      pixelOffset > fileBytes.size()) {
    return std::nullopt;
  }
  const bool topDown = header->height < 0;
  const int rows = static_cast<int>(topDown ? -header->height : header->height);
  if (rows > kMaxSide) return std::nullopt;
  return decodePixels(dib, *header, fileBytes.subspan(pixelOffset), rows, topDown);
}

std::optional<Bitmap> decodeIcon(Bytes icoBytes) {
  constexpr std::size_t kDirectorySize = 6, kEntrySize = 16;
  if (icoBytes.size() < kDirectorySize + kEntrySize) return std::nullopt;
  const auto reserved = readU16(icoBytes, 0);
  const auto type = readU16(icoBytes, 2);
  const auto count = readU16(icoBytes, 4);
  const auto imageSize = readU32(icoBytes, kDirectorySize + 8);
  const auto imageOffset = readU32(icoBytes, kDirectorySize + 12);
  if (reserved != 0 || type != 1 || count == 0) return std::nullopt;
  // The image must start after all directory entries, not just the first. The offset is compared
  // with the size before the subtraction, which would otherwise wrap around.
  if (imageOffset < kDirectorySize + kEntrySize * count || imageOffset > icoBytes.size() ||
      imageSize > icoBytes.size() - imageOffset) {
    return std::nullopt;
  }
  const Bytes dib = icoBytes.subspan(imageOffset, imageSize);

  // The stored height covers the colour rows and the mask rows, both bottom-up.
  const auto header = readDibHeader(dib);
  if (!header || header->height <= 0 || header->height % 2 != 0) return std::nullopt;
  // A 32 by 32 icon stores a height of 64, giving 32 rows of colour followed by 32 of mask.
  const int rows = static_cast<int>(header->height / 2);
  const Bytes pixelData = dib.subspan(header->paletteEnd);
  auto image = decodePixels(dib, *header, pixelData, rows, false);
  if (!image) return std::nullopt;

  const std::size_t colourBytes =
      rowStride(header->width, header->bits) * static_cast<std::size_t>(rows);
  const std::size_t maskStride = rowStride(header->width, 1);
  // decodePixels has already found all the colour rows, so this subtraction cannot go below zero.
  if ((pixelData.size() - colourBytes) / maskStride < static_cast<std::size_t>(rows)) {
    return std::nullopt;
  }
  const std::uint8_t* mask = pixelData.data() + colourBytes;
  for (int y = 0; y < rows; ++y) {
    const std::uint8_t* row = mask + static_cast<std::size_t>(rows - 1 - y) * maskStride;
    for (int x = 0; x < image->width; ++x) {
      // A set bit leaves the pixel out. The highest bit is the leftmost pixel: x = 10 tests 0x20
      // in byte 1.
      if (row[x / 8] & (0x80 >> (x % 8))) {
        image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image->width) +
                      static_cast<std::size_t>(x)] = kTransparentPixel;
      }
    }
  }
  return image;
}

}  // namespace tk
