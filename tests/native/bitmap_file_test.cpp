// Decoding hand-made picture and icon files, sound and damaged, and the shipped ones.
#include "toolkit/bitmap_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "resource_ids.h"
#include "toolkit/standins/embedded_assets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Stores the low 16 bits of v little-endian, as both file formats need on a host of either byte
// order. It overwrites in place and never grows b, so at + 1 must already lie inside it.
void put16(Bytes& b, std::size_t at, std::uint32_t v) {
  b[at] = static_cast<std::uint8_t>(v);
  b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  put16(b, at, v & 0xFFFF);
  put16(b, at + 2, v >> 16);
}

// A 40-byte info header, its palette (0x00RRGGBB) and the stored rows, already padded.
Bytes dib(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
          const Bytes& rows) {
  // The 40 bytes start as zero, so each field not set below stays zero. That includes the
  // compression field at offset 16, where zero means uncompressed.
  Bytes b(40);
  put32(b, 0, 40);
  put32(b, 4, static_cast<std::uint32_t>(width));
  // A negative height marks rows stored top-down. The cast keeps its two's complement bits, so -2
  // is written as 0xFFFFFFFE.
  put32(b, 8, static_cast<std::uint32_t>(height));
  put16(b, 12, 1);
  put16(b, 14, static_cast<std::uint32_t>(bits));
  put32(b, 32, static_cast<std::uint32_t>(palette.size()));
  for (std::uint32_t c : palette) {
    // Palette entries are stored blue first with a zero fourth byte: 0x123456 becomes 56 34 12 00.
    b.insert(b.end(), {static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(c >> 8),
                       static_cast<std::uint8_t>(c >> 16), 0});
  }
  b.insert(b.end(), rows.begin(), rows.end());
  return b;
}

// Puts the 14-byte file header before info. paletteEntries must match the palette already inside
// info, because the pixel offset is computed from it: three entries give 14 + 40 + 12 = 66.
Bytes bmpFile(const Bytes& info, std::size_t paletteEntries) {
  Bytes b(14);
  b[0] = 'B';
  b[1] = 'M';
  put32(b, 2, static_cast<std::uint32_t>(14 + info.size()));
  put32(b, 10, static_cast<std::uint32_t>(14 + 40 + 4 * paletteEntries));
  b.insert(b.end(), info.begin(), info.end());
  return b;
}

// Wraps one image in a 6-byte directory and a single 16-byte entry, so the image starts at offset
// 22. The entry's width and height are fixed at 2, which suits only a 2 x 2 picture.
Bytes icoFile(const Bytes& image) {
  Bytes b(22);
  put16(b, 2, 1);  // type: icon
  put16(b, 4, 1);  // one image
  b[6] = 2;
  b[7] = 2;
  put16(b, 10, 1);
  put16(b, 12, 8);
  put32(b, 14, static_cast<std::uint32_t>(image.size()));
  put32(b, 18, 22);
  b.insert(b.end(), image.begin(), image.end());
  return b;
}

// 3 x 2, 24 bits, bottom-up: stored rows are the bottom row, then the top row, 3 bytes of
// padding each.
Bytes bottomUp24() {
  // Each pixel is stored blue, green, red, so 03 02 01 decodes to 0x010203.
  const Bytes rows = {0x03, 0x02, 0x01, 0x06, 0x05, 0x04, 0x09, 0x08, 0x07, 0, 0, 0,
                      0x33, 0x22, 0x11, 0x66, 0x55, 0x44, 0x99, 0x88, 0x77, 0, 0, 0};
  return bmpFile(dib(3, 2, 24, {}, rows), 0);
}

// 3 x 2, 4 bits, top-down, three palette entries.
Bytes topDown4() {
  // Two pixels share a byte, high nibble first: 0x01 0x20 gives indexes 0, 1, 2 and one unused
  // nibble. Two zero bytes then pad the row to four.
  const Bytes rows = {0x01, 0x20, 0, 0, 0x22, 0x10, 0, 0};
  return bmpFile(dib(3, -2, 4, {0xFF00FF, 0x000000, 0xFFFF00}, rows), 3);
}

// 2 x 2, 8 bits, with a mask hiding the bottom-left pixel.
Bytes icon8() {
  const Bytes colour = {0x01, 0x00, 0, 0, 0x01, 0x01, 0, 0};  // bottom row first
  const Bytes mask = {0x80, 0, 0, 0, 0x00, 0, 0, 0};
  Bytes rows = colour;
  rows.insert(rows.end(), mask.begin(), mask.end());
  // An icon's header height counts the colour rows and the mask rows together, hence 4 for a
  // picture 2 pixels high.
  return icoFile(dib(2, 4, 8, {0x123456, 0xABCDEF}, rows));
}

TEST(DecodeBmp, ReadsEachDepthInPictureOrder) {
  const auto rgb = tk::decodeBmp(bottomUp24());
  ASSERT_TRUE(rgb);
  EXPECT_EQ(rgb->width, 3);
  EXPECT_EQ(rgb->height, 2);
  EXPECT_EQ(rgb->pixels, (std::vector<std::uint32_t>{0x112233, 0x445566, 0x778899, 0x010203,
                                                     0x040506, 0x070809}));

  const auto indexed = tk::decodeBmp(topDown4());
  ASSERT_TRUE(indexed);
  EXPECT_EQ(indexed->pixels, (std::vector<std::uint32_t>{0xFF00FF, 0x000000, 0xFFFF00, 0xFFFF00,
                                                         0xFFFF00, 0x000000}));

  // 1 bit: the leftmost pixel is the byte's high bit, and a row goes on into the next byte.
  const auto mono =
      tk::decodeBmp(bmpFile(dib(10, 1, 1, {0x000000, 0xFFFFFF}, {0x81, 0x80, 0, 0}), 2));
  ASSERT_TRUE(mono);
  std::string seen;
  for (int x = 0; x < 10; ++x) seen += mono->at(x, 0) == 0xFFFFFF ? '#' : '.';
  EXPECT_EQ(seen, "#......##.");
}

TEST(DecodeBmp, RejectsDamagedOrUnsupportedFiles) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Offsets written as 14 + n address field n of the info header. Each case breaks one thing in
  // the 4-bit file: 17 colours exceed the 16 that 4 bits can index, pixel offset 54 falls before
  // the palette's end at 66, and 0x03 makes the second pixel use index 3 when only 0 to 2 exist.
  const std::vector<Case> cases = {
      {"not a bitmap", [](Bytes& b) { b[0] = 'X'; }},
      {"compressed", [](Bytes& b) { put32(b, 14 + 16, 2); }},
      {"16 bits per pixel", [](Bytes& b) { put16(b, 14 + 14, 16); }},
      {"two planes", [](Bytes& b) { put16(b, 14 + 12, 2); }},
      {"no width", [](Bytes& b) { put32(b, 14 + 4, 0); }},
      {"no height", [](Bytes& b) { put32(b, 14 + 8, 0); }},
      {"larger than the file", [](Bytes& b) { put32(b, 14 + 8, 100); }},
      {"huge", [](Bytes& b) { put32(b, 14 + 4, 0x7FFFFFFF); }},
      {"core header", [](Bytes& b) { put32(b, 14, 12); }},
      {"more colours than the depth has", [](Bytes& b) { put32(b, 14 + 32, 17); }},
      {"pixels before the palette's end", [](Bytes& b) { put32(b, 10, 14 + 40); }},
      {"pixels past the end", [](Bytes& b) { put32(b, 10, 0xFFFFFFF0); }},
      {"index outside the palette", [](Bytes& b) { b[14 + 40 + 12] = 0x03; }},
  };
  // The undamaged file must decode first, otherwise the rejections below would prove nothing about
  // the damage.
  ASSERT_TRUE(tk::decodeBmp(topDown4()));
  for (const Case& c : cases) {
    Bytes file = topDown4();
    c.damage(file);
    EXPECT_FALSE(tk::decodeBmp(file)) << c.what;
  }
  // The pixel rows run to the last byte of both files, so every shorter prefix is incomplete, from
  // the empty one to one lacking only a byte of padding.
  for (const Bytes& file : {topDown4(), bottomUp24()}) {
    for (std::size_t size = 0; size < file.size(); ++size) {
      EXPECT_FALSE(tk::decodeBmp(std::span(file.data(), size))) << "cut at " << size;
    }
  }
}

TEST(DecodeIcon, MarksMaskedPixelsTransparent) {
  const auto icon = tk::decodeIcon(icon8());
  ASSERT_TRUE(icon);
  EXPECT_EQ(icon->width, 2);
  EXPECT_EQ(icon->height, 2);
  // The top row comes first although it is stored last. Mask byte 0x80 sets only the leftmost bit
  // of the bottom row, so its neighbour keeps palette colour 0.
  EXPECT_EQ(icon->pixels,
            (std::vector<std::uint32_t>{0xABCDEF, 0xABCDEF, tk::kTransparentPixel, 0x123456}));
}

TEST(DecodeIcon, RejectsDamagedOrUnsupportedFiles) {
  struct Case {
    const char* what;
    std::function<void(Bytes&)> damage;
  };
  // Offsets below 22 address the directory and its entry, 22 + n the image's own header. A stored
  // height of 3 cannot be split evenly into colour and mask rows.
  const std::vector<Case> cases = {
      {"a cursor", [](Bytes& b) { put16(b, 2, 2); }},
      {"no images", [](Bytes& b) { put16(b, 4, 0); }},
      {"image past the end", [](Bytes& b) { put32(b, 18, 0xFFFFFFF0); }},
      {"image longer than the file", [](Bytes& b) { put32(b, 14, 0x10000); }},
      {"image inside the directory", [](Bytes& b) { put32(b, 18, 6); }},
      {"compressed image", [](Bytes& b) { std::copy_n("\x89PNG\r\n\x1a\n", 8, b.begin() + 22); }},
      {"odd stored height", [](Bytes& b) { put32(b, 22 + 8, 3); }},
      {"mask cut short",
       [](Bytes& b) {
         b.resize(b.size() - 4);
         // The entry's size is lowered to match the shortened file, from 64 to 60 bytes, so the
         // missing mask row is the only fault left to detect.
         put32(b, 14, static_cast<std::uint32_t>(b.size() - 22));
       }},
  };
  ASSERT_TRUE(tk::decodeIcon(icon8()));
  for (const Case& c : cases) {
    Bytes file = icon8();
    c.damage(file);
    EXPECT_FALSE(tk::decodeIcon(file)) << c.what;
  }
  const Bytes file = icon8();
  for (std::size_t size = 0; size < file.size(); ++size) {
    EXPECT_FALSE(tk::decodeIcon(std::span(file.data(), size))) << "cut at " << size;
  }
}

TEST(ShippedPictures, GaugeStripAndIcons) {
  const auto gauge = tk::decodeBmp(standin::embeddedResource(IDB_GAUGE));
  ASSERT_TRUE(gauge);
  EXPECT_EQ(gauge->width, 58);
  // Stops the test on a wrong height, since the loop below reads rows 0 to 3.
  ASSERT_EQ(gauge->height, 4);
  const std::uint32_t rows[4] = {0xFF0000, 0xFFFFFF, 0xFF0000, 0x800000};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 58; ++x) EXPECT_EQ(gauge->at(x, y), rows[y]) << x << ", " << y;
  }

  const auto app = standin::embeddedResource(IDI_APP);
  const auto jumper = standin::embeddedResource(IDI_JUMPER);
  for (const auto& file : {app, jumper}) {
    // The raw bytes read next lie in the directory and the image header, so the file must hold
    // both before it is indexed.
    ASSERT_GE(file.size(), 22u + 40u);
    EXPECT_EQ(file[4], 1);        // a single image
    EXPECT_EQ(file[22 + 14], 8);  // 256 colours
    const auto icon = tk::decodeIcon(file);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->width, 32);
    EXPECT_EQ(icon->height, 32);
    EXPECT_EQ(icon->at(0, 0), tk::kTransparentPixel);
  }
  EXPECT_NE(tk::decodeIcon(app)->pixels, tk::decodeIcon(jumper)->pixels);
  // An id with no resource yields an empty result.
  EXPECT_TRUE(standin::embeddedResource(12345).empty());
}

}  // namespace
