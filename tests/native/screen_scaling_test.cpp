/*
 * Checks the arithmetic between the screen's pixels and a game drawn at a whole multiple of its
 * own: choosing the scale from the dpi, mapping the work area into game pixels and back, and
 * enlarging a window's shape given as a list of rectangles. Each test walks a table of inputs and
 * expected results, without setting up a desktop.
 */
#include "toolkit/standins/screen_scaling.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using standin::scaleForDpi;
using standin::scalingFor;
using standin::shapeOnScreen;

// Order counts as well as content: the same rectangles in another order are unequal, so a shape
// must keep the order of its bands.
bool sameRects(const std::vector<RECT>& a, const std::vector<RECT>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i].left != b[i].left || a[i].top != b[i].top || a[i].right != b[i].right ||
        a[i].bottom != b[i].bottom)
      return false;
  return true;
}

// The remainder is dropped, so 287 dpi still gives 2, and below 96 dpi the scale stays at 1
// instead of falling to 0.
TEST(ScreenScaling, TakesTheWholeTimesNinetySixGoesIntoTheDpi) {
  const struct {
    int dpi, scale;
  } cases[] = {{72, 1},  {96, 1},  {120, 1}, {144, 1}, {191, 1},
               {192, 2}, {216, 2}, {287, 2}, {288, 3}, {384, 4}};
  for (const auto& c : cases) EXPECT_EQ(scaleForDpi(c.dpi), c.scale) << c.dpi << " dpi";
}

// The work area's bottom and left edges stay on the screen's pixels whatever their parity:
// the game's ground line maps back to exactly the panel's edge.
TEST(ScreenScaling, KeepsTheWorkAreasBottomAndLeftExactlyOnTheScreensPixels) {
  const struct {
    int dpi;
    RECT screenArea;
    RECT gameArea;
  } cases[] = {
      {96, {0, 0, 1024, 742}, {0, 0, 1024, 742}},
      {192, {0, 0, 2048, 1510}, {0, 0, 1024, 755}},
      {192, {0, 0, 2048, 1511}, {0, 0, 1024, 755}},
      {192, {0, 52, 2048, 1536}, {0, 26, 1024, 768}},
      {192, {0, 51, 2048, 1537}, {0, 25, 1024, 768}},
      {192, {1025, 0, 3073, 1511}, {512, 0, 1536, 755}},
      {288, {0, 0, 3072, 2269}, {0, 0, 1024, 756}},
  };
  for (const auto& c : cases) {
    // What does not divide evenly goes into the origin. At scale 2 a bottom edge of 1511 gives
    // game row 755 and an origin of 1, and 1 + 755 * 2 is 1511 again.
    const standin::ScreenScaling s = scalingFor(c.dpi, c.screenArea);
    const RECT game = s.fromScreen(c.screenArea);
    const auto& want = c.gameArea;
    EXPECT_TRUE(game.left == want.left && game.top == want.top && game.right == want.right &&
                game.bottom == want.bottom)
        << c.dpi << " dpi, bottom " << c.screenArea.bottom << ": " << game.left << "," << game.top
        << "," << game.right << "," << game.bottom;
    EXPECT_EQ(s.toScreenY(game.bottom), c.screenArea.bottom) << c.screenArea.bottom;
    EXPECT_EQ(s.toScreenX(game.left), c.screenArea.left) << c.screenArea.left;
    // An origin as large as the scale would waste a whole game pixel at that edge.
    EXPECT_LT(s.originY, s.scale);
    EXPECT_LT(s.originX, s.scale);
  }
}

// A board's last two rows and a sinking jumper's lower part lie below the ground line.
TEST(ScreenScaling, ShapesShowEachPixelAsASquareAndNothingBelowTheGround) {
  // A ramp: one band of two runs, then a wider band, then the bottom band.
  const std::vector<RECT> ramp{{2, 0, 4, 1}, {6, 0, 8, 1}, {1, 1, 9, 3}, {0, 3, 10, 5}};
  // The rows shown are counted in screen pixels, after scaling. At scale 2 with 3 rows, {1, 1, 9,
  // 3} grows to {2, 2, 18, 6} and is cut at 3, while the band starting at row 6 is dropped. Zero
  // or negative rows leave an empty list.
  const struct {
    int scale, rowsShown;
    std::vector<RECT> shown;
  } cases[] = {
      {1, 5, ramp},
      {1, 100, ramp},
      {1, 3, {{2, 0, 4, 1}, {6, 0, 8, 1}, {1, 1, 9, 3}}},
      {1, 2, {{2, 0, 4, 1}, {6, 0, 8, 1}, {1, 1, 9, 2}}},
      {1, 0, {}},
      {1, -7, {}},
      {2, 10, {{4, 0, 8, 2}, {12, 0, 16, 2}, {2, 2, 18, 6}, {0, 6, 20, 10}}},
      {2, 6, {{4, 0, 8, 2}, {12, 0, 16, 2}, {2, 2, 18, 6}}},
      {2, 3, {{4, 0, 8, 2}, {12, 0, 16, 2}, {2, 2, 18, 3}}},
      {2, 1, {{4, 0, 8, 1}, {12, 0, 16, 1}}},
      {3, 4, {{6, 0, 12, 3}, {18, 0, 24, 3}, {3, 3, 27, 4}}},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(sameRects(shapeOnScreen(ramp, c.scale, c.rowsShown), c.shown))
        << "scale " << c.scale << ", " << c.rowsShown << " rows shown";
}

}  // namespace
