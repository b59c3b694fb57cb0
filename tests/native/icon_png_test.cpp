// The icon's PNGs for the hicolor theme: every size is the picture nearest-scaled, each pixel
// one of the picture's own, with its transparency.
#include "icon_png.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A 4 x 4 picture whose pixels tell their own place: 0x00RRGGBB with RR = column, GG = row; the
// top-left pixel is transparent.
tk::Bitmap Numbered() {
  tk::Bitmap picture;
  picture.width = picture.height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      picture.pixels.push_back(x == 0 && y == 0 ? tk::kTransparentPixel
                                                : static_cast<std::uint32_t>(x << 16 | y << 8));
  return picture;
}

TEST(IconPngTest, EachPixelIsThePicturesPixelNearestToItsCentre) {
  struct Case {
    int size;
    std::vector<int> columns;  // the picture's column (and row) each icon pixel takes
  };
  // Where an icon pixel's centre falls on the border of two of the picture's, the first.
  const Case cases[] = {
      {1, {1}},
      {2, {0, 2}},
      {3, {0, 1, 3}},
      {4, {0, 1, 2, 3}},
      {6, {0, 0, 1, 2, 2, 3}},
      {8, {0, 0, 1, 1, 2, 2, 3, 3}},
  };
  const tk::Bitmap picture = Numbered();
  for (const Case& c : cases) {
    const std::vector<std::uint8_t> rgba = iconPixels(picture, c.size);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(4 * c.size * c.size)) << "size " << c.size;
    for (int y = 0; y < c.size; ++y) {
      for (int x = 0; x < c.size; ++x) {
        const std::size_t at = 4 * static_cast<std::size_t>(y * c.size + x);
        const int column = c.columns[static_cast<std::size_t>(x)];
        const int row = c.columns[static_cast<std::size_t>(y)];
        const std::string where =
            "size " + std::to_string(c.size) + " at " + std::to_string(x) + "," + std::to_string(y);
        if (column == 0 && row == 0) {
          EXPECT_EQ(rgba[at + 3], 0) << where << ": the transparent pixel shows";
        } else {
          EXPECT_EQ(rgba[at], column) << where;
          EXPECT_EQ(rgba[at + 1], row) << where;
          EXPECT_EQ(rgba[at + 3], 0xFF) << where << ": an opaque pixel is not opaque";
        }
      }
    }
  }
}

TEST(IconPngTest, AnEmptyPictureOrSizeIsRefused) {
  EXPECT_THROW(iconPixels(Numbered(), 0), std::invalid_argument);
  EXPECT_THROW(iconPixels(tk::Bitmap{}, 16), std::invalid_argument);
}

}  // namespace
