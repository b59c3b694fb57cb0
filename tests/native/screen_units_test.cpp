/*
 * Checks the conversions between pixels and twips, 1440 to the inch, the ground line derived from
 * the work area, and the rounding to a 32-bit integer. The functions take no dpi argument, so each
 * test first resets the headless desktop with the screen it needs and only then calls them.
 */
#include "rgn/screen_units.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "toolkit/headless/desktop.h"

namespace {

hl::ScreenSetup screenAt(int dpi) {
  hl::ScreenSetup screen;
  screen.dpi = dpi;
  return screen;
}

// One row of the table; the count is held as a double and cast back to the type under test, which
// loses nothing for the values used.
struct Conversion {
  int dpi;
  bool vertical;
  double count;
  bool singlePrecision;  // the count as a float rather than a 32-bit integer
  std::int32_t twips;
};

// 110 dpi gives about 13.0909 twips per pixel in single precision.
const Conversion kConversions[] = {
    {96, false, 2, false, 30},      {96, false, 450, false, 6750},  {96, false, -1, false, -15},
    {96, true, 48, false, 720},     {120, false, 25, false, 300},   {120, true, 2, false, 24},
    {110, false, 7, false, 92},     {110, false, 150, false, 1964}, {110, false, 7, true, 92},
    {96, false, -7, false, -105},   {96, false, 0.5f, true, 8},     {96, false, 0.1f, true, 2},
    {1440, false, 12.5f, true, 12}, {1440, false, 13.5f, true, 14}, {1440, true, -12.5f, true, -12},
    {1440, false, 2.5f, true, 2},
};

// Ties go to the even neighbour: at 96 dpi half a pixel is 7.5 twips and gives 8, while at 1440
// dpi 12.5 gives 12 and 13.5 gives 14.
TEST(PixelToTwip, ConvertsWithTheScreensFactorRoundingHalfToEven) {
  for (const Conversion& c : kConversions) {
    hl::reset(screenAt(c.dpi));
    std::int32_t twips;
    if (c.singlePrecision) {
      // The argument's type picks the overload, so the cast decides which conversion is tested.
      const auto count = static_cast<float>(c.count);
      twips = c.vertical ? PixelToTwipY(count) : PixelToTwipX(count);
    } else {
      const auto count = static_cast<std::int32_t>(c.count);
      twips = c.vertical ? PixelToTwipY(count) : PixelToTwipX(count);
    }
    EXPECT_EQ(twips, c.twips) << "dpi " << c.dpi << (c.vertical ? " Y " : " X ") << c.count;
  }
}

// At 110 dpi, 150 pixels are about 1963.6 twips and -7 are about -91.6, so both round away from
// zero here.
TEST(PixelToTwip, SixteenBitCountsMultiplyInSinglePrecision) {
  hl::reset(screenAt(110));
  EXPECT_EQ(PixelToTwipX(static_cast<std::int16_t>(150)), 1964);
  EXPECT_EQ(PixelToTwipX(static_cast<std::int16_t>(-7)), -92);
}

// The ground is the bottom edge in twips: 740 * 15 is 11100 at 96 dpi and 730 * 12 is 8760 at 120.
// The caption's height varies to show that it has no influence.
TEST(GetGroundY, IsTheWorkAreasBottomEdgeWhereverTheTaskbarIs) {
  struct Taskbar {
    const char* edge;
    RECT workArea;
    std::int32_t ground;
  };
  const Taskbar taskbars[] = {{"bottom", {0, 0, 1024, 740}, 11100},
                              {"top", {0, 28, 1024, 768}, 11520},
                              {"left", {60, 0, 1024, 768}, 11520}};
  for (const Taskbar& taskbar : taskbars) {
    hl::ScreenSetup screen;
    screen.workArea = taskbar.workArea;
    for (int caption : {19, 23, 0}) {
      screen.captionHeight = caption;
      hl::reset(screen);
      EXPECT_EQ(GetGroundY(), taskbar.ground)
          << "taskbar at the " << taskbar.edge << ", caption " << caption;
    }
  }
  hl::ScreenSetup large = screenAt(120);
  large.workArea = {0, 0, 1024, 730};
  hl::reset(large);
  EXPECT_EQ(GetGroundY(), 8760);
}

// The round trip holds because rounding to a twip moves a value by at most half a twip, less than
// half a pixel at these dpi values. At 192 dpi one pixel becomes 8 twips, and 8 / 7.5 rounds back
// to 1.
TEST(TwipToPixel, GivesBackEveryWholeCountAtEveryDpi) {
  for (const int dpi : {96, 110, 120, 144, 168, 192, 216, 240, 288}) {
    hl::reset(screenAt(dpi));
    for (std::int32_t count = -50; count <= 2000; ++count) {
      ASSERT_EQ(TwipToPixelX(PixelToTwipX(count)), count) << "dpi " << dpi << " X " << count;
      ASSERT_EQ(TwipToPixelY(PixelToTwipY(count)), count) << "dpi " << dpi << " Y " << count;
    }
  }
  // Between whole pixels it rounds to the nearer one: 7.5 twips to the pixel at 192 dpi.
  hl::reset(screenAt(192));
  EXPECT_EQ(TwipToPixelX(11), 1);
  EXPECT_EQ(TwipToPixelX(12), 2);
  EXPECT_EQ(TwipToPixelY(-12), -2);
}

TEST(RoundToLong, EndsTheProgramOnOverflow) {
  hl::reset();
  EXPECT_EQ(RoundToLong(2147483647.0), 2147483647);
  // The lowest value is written as a difference because 2147483648 itself does not fit an int.
  EXPECT_EQ(RoundToLong(-2147483648.0), -2147483647 - 1);
  EXPECT_FALSE(hl::start([] { RoundToLong(2147483648.0); }));
  EXPECT_TRUE(hl::ended());
}

}  // namespace
