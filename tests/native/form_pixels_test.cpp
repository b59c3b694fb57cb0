// A Linux form window's pixels: its image across a change of size, and what the screen shows of
// it at scale S above the ground line.
#include "toolkit/linux/form_pixels.h"

#include <gtest/gtest.h>

#include <limits>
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

// The requests of a move across the ground line, played as the server shows each one: the
// window at its old place with its new cut, and at its new place with its old one, never reach
// the line, and the last cut is the one for the new place.
TEST(FormPixels, AMoveAcrossTheGroundLineNeverShowsARowAtOrBelowIt) {
  constexpr int ground = 742;
  struct Case {
    const char* name;
    int oldTop, oldHeight, newTop, newHeight;
    bool whole;  // the shape held: none at all (a window wholly above the line, no region)
  };
  const Case cases[] = {
      {"sinks one row into the line", 700, 44, 701, 44, false},
      {"sinks two rows at once", 700, 44, 702, 44, false},
      {"sinks from wholly above", 690, 44, 700, 44, true},
      {"sinks wholly below", 730, 44, 750, 44, false},
      {"rises one row", 701, 44, 700, 44, false},
      {"rises from wholly below", 750, 44, 720, 44, false},
      {"rises to wholly above", 710, 32, 690, 32, false},
      {"rises and grows, unshaped", 690, 32, 680, 80, true},
      {"sinks and shrinks", 700, 64, 720, 32, false},
      {"grows in place", 700, 32, 700, 64, true},
      {"moves along the line", 720, 44, 720, 44, false},
  };
  for (const Case& c : cases) {
    const int held = tk::os::rowsAboveGround(ground, c.oldTop, c.oldHeight);
    const tk::os::CutSteps steps =
        tk::os::cutStepsForMove(ground, c.oldTop, c.newTop, c.newHeight, held, c.whole);
    // The row below the last one a state shows: the shape's rows within the window, from its
    // top; a shape of no rows shows none.
    const auto lowest = [](int top, int height, int rows, bool whole) {
      if (!whole && rows <= 0) return std::numeric_limits<int>::min();
      return top + (whole ? height : std::min(rows, height));
    };
    int rows = held;
    bool whole = c.whole;
    if (steps.beforeMove >= 0) {
      rows = steps.beforeMove;
      whole = false;
      EXPECT_LE(lowest(c.oldTop, c.oldHeight, rows, whole), ground) << c.name << ": cut first";
    }
    EXPECT_LE(lowest(c.newTop, c.newHeight, rows, whole), ground) << c.name << ": moved";
    if (steps.afterMove >= 0) {
      rows = steps.afterMove;
      whole = c.whole && rows == c.newHeight;
    }
    EXPECT_EQ(rows, tk::os::rowsAboveGround(ground, c.newTop, c.newHeight)) << c.name;
  }
}

}  // namespace
