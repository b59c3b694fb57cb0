// A Linux form window's pixels: its image across a change of size, and what the screen shows of
// it at scale S above the ground line.
#include "toolkit/linux/form_pixels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rect_text.h"

namespace {

using tk::os::ShownShape;

std::string text(const std::vector<RECT>& rects) {
  std::string s;
  for (const RECT& r : rects) s += "(" + rectText(r) + ")";
  return s;
}

TEST(FormPixels, TheImageKeepsWhatStillFitsAcrossAResize) {
  // 3 x 2: 1 2 3 / 4 5 6.
  const std::vector<std::uint32_t> image{1, 2, 3, 4, 5, 6};
  constexpr std::uint32_t b = 9;  // the background
  struct Case {
    const char* name;
    int width, height;
    std::vector<std::uint32_t> expected;
  };
  const Case cases[] = {
      {"wider and taller", 4, 3, {1, 2, 3, b, 4, 5, 6, b, b, b, b, b}},
      {"narrower", 2, 2, {1, 2, 4, 5}},
      {"shorter and wider", 4, 1, {1, 2, 3, b}},
      {"the same", 3, 2, {1, 2, 3, 4, 5, 6}},
      {"nothing", 0, 0, {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(tk::os::resizedImage(image, 3, 2, c.width, c.height, b), c.expected) << c.name;
  EXPECT_EQ(tk::os::resizedImage({}, 0, 0, 2, 1, b), (std::vector<std::uint32_t>{b, b}));
}

TEST(FormPixels, RowsAboveTheGroundLine) {
  struct Case {
    int ground, top, height, rows;
  };
  const Case cases[] = {
      {742, 700, 32, 32},  // wholly above
      {742, 730, 32, 12},  // across it
      {742, 742, 32, 0},   // standing on it
      {742, 760, 32, 0},   // wholly below
      {743, 700, 64, 43},  // an odd ground line at scale 2
  };
  for (const Case& c : cases)
    EXPECT_EQ(tk::os::rowsAboveGround(c.ground, c.top, c.height), c.rows)
        << c.ground << " " << c.top << " " << c.height;
}

TEST(FormPixels, TheShapeIsWholeOnlyWithoutARegionAndWithEveryRowShown) {
  const std::vector<RECT> region{{1, 0, 3, 1}, {0, 1, 4, 2}};
  struct Case {
    const char* name;
    const std::vector<RECT>* region;
    int scale, rowsShown;
    bool whole;
    std::vector<RECT> rects;
  };
  const Case cases[] = {
      {"no region, every row", nullptr, 2, 4, true, {}},
      {"no region, cut", nullptr, 2, 3, false, {{0, 0, 8, 3}}},
      {"no region, nothing shown", nullptr, 1, 0, false, {}},
      {"a region, every row", &region, 1, 2, false, {{1, 0, 3, 1}, {0, 1, 4, 2}}},
      // An odd ground line at scale 2 cuts the second band within its game pixel.
      {"a region at scale 2, cut at an odd row",
       &region,
       2,
       3,
       false,
       {{2, 0, 6, 2}, {0, 2, 8, 3}}},
      {"a region at scale 2, cut above its second band", &region, 2, 2, false, {{2, 0, 6, 2}}},
  };
  for (const Case& c : cases) {
    const ShownShape shape = tk::os::shownShape(c.region, 4, 2, c.scale, c.rowsShown);
    EXPECT_EQ(shape.whole, c.whole) << c.name;
    EXPECT_EQ(text(shape.rects), text(c.rects)) << c.name;
  }
}

// The mask of a 2 x 2 window at scale 2 whose region leaves out its top-left pixel, the ground
// line at the screen's row 3: a half game pixel of the bottom row shows.
TEST(FormPixels, PixelsOutsideTheShapeAreTransparentAtScaleTwoWithAnOddGroundLine) {
  const std::vector<RECT> region{{1, 0, 2, 1}, {0, 1, 2, 2}};
  const ShownShape shape = tk::os::shownShape(&region, 2, 2, 2, 3);
  std::vector<std::uint32_t> pixels(16, 0x123456);
  tk::os::maskToShape(pixels, 4, shape, {0, 0, 4, 4});
  constexpr std::uint32_t o = 0xFF123456, t = 0;
  const std::vector<std::uint32_t> expected{
      t, t, o, o,  //
      t, t, o, o,  //
      o, o, o, o,  //
      t, t, t, t,  // at the ground line and below: nothing
  };
  EXPECT_EQ(pixels, expected);

  // Only the area given is touched: the rest keeps its pixels as they were.
  std::vector<std::uint32_t> part(16, 0x123456);
  tk::os::maskToShape(part, 4, shape, {0, 2, 4, 4});
  for (int i = 0; i < 8; ++i) EXPECT_EQ(part[i], 0x123456u) << "pixel " << i;
  EXPECT_EQ(part[8], o);
  EXPECT_EQ(part[12], t);

  // The whole window: every pixel of the area opaque, none cleared.
  std::vector<std::uint32_t> whole(4, 0x000000);
  tk::os::maskToShape(whole, 2, ShownShape{}, {0, 0, 2, 2});
  EXPECT_EQ(whole, (std::vector<std::uint32_t>(4, 0xFF000000u)));
}

}  // namespace
