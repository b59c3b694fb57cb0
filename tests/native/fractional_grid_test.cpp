// Surfaces placed on the pixels of an output of a fractional scale: every buffer pixel on one
// of the output's, each window where it wants to be.
#include "toolkit/wayland/fractional_grid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tk::wayland {
namespace {

TEST(FractionalGrid, LogicalCoordinatesRoundHalfAwayFromZero) {
  struct Case {
    int logical, scale120, pixel;
  } const cases[] = {
      {0, 180, 0},   {1, 180, 2}, {2, 180, 3},     {3, 180, 5},     {-1, 180, -2},
      {-3, 180, -5}, {2, 150, 3}, {1, 150, 1},     {6, 150, 8},     {-2, 150, -3},
      {2, 210, 4},   {3, 210, 5}, {482, 180, 723}, {584, 150, 730}, {408, 210, 714},
  };
  for (const Case& c : cases)
    EXPECT_EQ(outputPixel(c.logical, c.scale120), c.pixel)
        << c.logical << " at " << c.scale120 << "/120";
}

TEST(FractionalGrid, SpanCoversExactlyTheWantedPixelsFromTheLastStartBeforeThem) {
  for (const int scale120 : {150, 180, 210, 270, 300}) {
    for (int first = -40; first < 260; ++first) {
      for (const int count : {1, 2, 3, 32, 150}) {
        const GridSpan s = spanOver(first, count, scale120);
        const auto said = ::testing::Message()
                          << "pixels " << first << " + " << count << " at " << scale120 << "/120";
        ASSERT_GE(s.length, 1) << said;
        // The compositor's pixels of the surface, as it computes them.
        const int start = outputPixel(s.logical, scale120);
        const int end = outputPixel(s.logical + s.length, scale120);
        EXPECT_EQ(start + s.pad, first) << said;
        EXPECT_EQ(end - start, s.pixels) << said;
        EXPECT_GE(s.pixels, s.pad + count) << said;
        // No later start lies at or before the first pixel, no shorter surface covers them.
        EXPECT_GT(outputPixel(s.logical + 1, scale120), first) << said;
        if (s.length > 1) {
          EXPECT_LT(outputPixel(s.logical + s.length - 1, scale120), first + count) << said;
        }
        EXPECT_LT(s.pad, (scale120 + 119) / 120) << said;
      }
    }
  }
}

TEST(FractionalGrid, PointerLandsOnTheOutputPixelUnderIt) {
  struct Case {
    int surfaceLogical;
    double offset;
    int scale120, pixel;
  } const cases[] = {
      // At 1.5 the surface at logical 1 starts on pixel 2 (1.5 rounded up): logical 1.5 is
      // pixel 2.25, the surface's first; logical 2 is pixel 3, its second.
      {1, 0.5, 180, 0},
      {1, 1.0, 180, 1},
      {0, 0.0, 180, 0},
      {0, 0.66, 180, 0},
      {0, 0.67, 180, 1},
      {2, 1.19, 150, 0},
      {2, 1.21, 150, 1},
      {3, 0.42, 210, 0},
      {3, 0.44, 210, 1},
      // At 1.25 the surface at logical 2 starts on pixel 3 (2.5 rounded up), though its left
      // edge lies on pixel 2: the pointer there is on the surface's first pixel.
      {2, 0.0, 150, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pixelWithin(c.surfaceLogical, c.offset, c.scale120), c.pixel)
        << "offset " << c.offset << " in a surface at " << c.surfaceLogical << ", " << c.scale120
        << "/120";
}

}  // namespace
}  // namespace tk::wayland
