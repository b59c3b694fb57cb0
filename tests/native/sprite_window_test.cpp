#include "rgn/sprite_window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <utility>

#include "rgn/mod_RGN_Data.h"
#include "rgn/screen_units.h"
#include "sprite_pictures.h"
#include "toolkit/forms.h"
#include "toolkit/headless/desktop.h"

namespace {

class TestSpriteForm : public tk::Form {
 public:
  TestSpriteForm() : tk::Form(design()) {}

 private:
  static tk::FormDesign design() {
    tk::FormDesign d;
    d.name = "TestSprite";
    d.width = 1500;
    d.height = 900;
    return d;
  }
};

tk::FormRef<TestSpriteForm> testSprite;

using Pixels = std::set<std::pair<int, int>>;

// The pixels that a sprite's record covers, shifted by (dx, dy).
Pixels recordPixels(int index, int dx = 0, int dy = 0) {
  if (RGNLoaded != -1) RGN_LoadData();
  const std::uint8_t* record = RGNTable[index].bytes;
  std::int32_t count;
  std::memcpy(&count, record + 8, 4);
  Pixels pixels;
  for (int i = 0; i < count; ++i) {
    std::int32_t r[4];
    std::memcpy(r, record + 32 + 16 * i, 16);
    for (int y = r[1]; y < r[3]; ++y)
      for (int x = r[0]; x < r[2]; ++x) pixels.insert({x + dx, y + dy});
  }
  return pixels;
}

Pixels windowRegion(tk::Form& form) {
  const auto state = *hl::window(form.name());
  Pixels pixels;
  for (int y = -20; y < state.height + 20; ++y)
    for (int x = -20; x < state.width + 20; ++x)
      if (x >= 0 && y >= 0 && x < state.width && y < state.height &&
          hl::regionContains(form.hWnd(), x, y))
        pixels.insert({x, y});
  return pixels;
}

class SpriteWindow : public ::testing::Test {
 protected:
  void SetUp() override { hl::reset(); }
  void TearDown() override { hl::reset(); }

  // What the window shows on the screen, at (x, y) of the window.
  std::uint32_t shown(int x, int y) {
    const auto state = *hl::window("TestSprite");
    return hl::render().at(state.x + x, state.y + y);
  }
};

struct Size {
  int index, width, height;
};

TEST_F(SpriteWindow, SizesShapesAndPaintsEachSprite) {
  const Size sizes[] = {{0, 4500, 240}, {1, 2250, 240}, {2, 480, 480}, {3, 615, 480}, {4, 480, 480},
                        {5, 480, 480},  {6, 480, 480},  {7, 480, 480}, {8, 480, 480}};
  testSprite->move(1500, 1500);
  testSprite->show();
  for (const Size& size : sizes) {
    SCOPED_TRACE("sprite " + std::to_string(size.index));
    SetRGNPicture(size.index, *testSprite, true);
    EXPECT_EQ(testSprite->width(), size.width);
    EXPECT_EQ(testSprite->height(), size.height);
    EXPECT_EQ(testSprite->left(), 1500);
    EXPECT_EQ(testSprite->top(), 1500);
    EXPECT_TRUE(testSprite->autoRedraw());
    EXPECT_EQ(windowRegion(*testSprite), recordPixels(size.index));
    const tk::Bitmap& picture = SpritePicture(size.index);
    const hl::Image screen = hl::render();
    for (const auto& [x, y] : recordPixels(size.index))
      ASSERT_EQ(screen.at(100 + x, 100 + y), picture.at(x, y)) << x << ", " << y;
  }
  EXPECT_EQ(hl::liveRegions(), 0);
  EXPECT_EQ(hl::regionMisuse(), 0);
}

// The window takes its picture's pixels in the screen's twips, so at any dpi it fits the picture.
TEST_F(SpriteWindow, AtAnyDpiTheWindowIsItsPicturesSize) {
  for (int dpi : {120, 110, 144}) {
    hl::ScreenSetup screen;
    screen.dpi = dpi;
    hl::reset(screen);
    testSprite->move(0, 0);
    testSprite->show();
    for (int index = 0; index <= 8; ++index) {
      SCOPED_TRACE("sprite " + std::to_string(index) + " at " + std::to_string(dpi) + " dpi");
      SetRGNPicture(index, *testSprite, true);
      const tk::Bitmap& picture = SpritePicture(index);
      EXPECT_EQ(testSprite->width(), PixelToTwipX(picture.width));
      EXPECT_EQ(testSprite->height(), PixelToTwipY(picture.height));
      const auto state = *hl::window("TestSprite");
      EXPECT_EQ(state.width, picture.width);
      EXPECT_EQ(state.height, picture.height);
    }
  }
}

TEST_F(SpriteWindow, WithoutPaintTheShapeShowsOnlyTheBackground) {
  testSprite->show();
  SetRGNPicture(2, *testSprite, true);
  SetRGNPicture(2, *testSprite, false);
  EXPECT_EQ(windowRegion(*testSprite), recordPixels(2));
  const Pixels pixels = recordPixels(2);
  const std::uint32_t background = shown(pixels.begin()->first, pixels.begin()->second);
  for (const auto& [x, y] : pixels) ASSERT_EQ(shown(x, y), background);
  EXPECT_EQ(hl::liveRegions(), 0);
}

TEST_F(SpriteWindow, ShapeFlagAloneNeitherSizesNorPaints) {
  testSprite->show();
  RGN_MakeForm(3, *testSprite, kShapeFlag, 0, 0, false);
  EXPECT_EQ(testSprite->width(), 1500);
  EXPECT_EQ(testSprite->height(), 900);
  EXPECT_EQ(windowRegion(*testSprite), recordPixels(3));
  const std::uint32_t background = shown(15, 17);
  EXPECT_NE(background, SpritePicture(3).at(15, 17));
  EXPECT_EQ(shown(31, 17), background);
}

TEST_F(SpriteWindow, CombineAddsToTheWindowsRegion) {
  testSprite->show();
  RGN_MakeForm(2, *testSprite, kShapeFlag, 0, 0, true);  // no region yet: just the new shape
  EXPECT_EQ(windowRegion(*testSprite), recordPixels(2));
  RGN_MakeForm(4, *testSprite, kShapeFlag | kPaintFlag, 600, 0, true);
  Pixels both = recordPixels(2);
  const Pixels second = recordPixels(4, 40, 0);
  both.insert(second.begin(), second.end());
  EXPECT_EQ(windowRegion(*testSprite), both);
  // The second picture is painted at its offset, clipped to its own shape.
  for (const auto& [x, y] : recordPixels(4)) ASSERT_EQ(shown(40 + x, y), SpritePicture(4).at(x, y));
  RGN_MakeForm(8, *testSprite, kShapeFlag, 0, 0, false);
  EXPECT_EQ(windowRegion(*testSprite), recordPixels(8));
  EXPECT_EQ(hl::liveRegions(), 0);
  EXPECT_EQ(hl::regionMisuse(), 0);
}

struct Offset {
  int dpi;
  double twips;
  int pixels;
};

TEST_F(SpriteWindow, OffsetsAreRoundedThenDividedTowardZero) {
  const Offset offsets[] = {{96, 150, 10}, {96, -7, 0},    {96, 22.5, 1}, {96, -22.5, -1},
                            {96, 29, 1},   {110, 130, 10}, {96, 0, 0},    {96, -150, -10}};
  for (const Offset& offset : offsets) {
    hl::ScreenSetup screen;
    screen.dpi = offset.dpi;
    hl::reset(screen);
    EXPECT_EQ(RGN_OffsetPixels(offset.twips, tk::twipsPerPixelX()), offset.pixels)
        << offset.twips << " twips at " << offset.dpi << " dpi";
  }
  hl::reset();
  testSprite->show();
  RGN_MakeForm(5, *testSprite, kShapeFlag, 150, 45, false);
  EXPECT_EQ(windowRegion(*testSprite), recordPixels(5, 10, 3));
}

struct Fatal {
  int index;
  int flags;
  const char* message;
};

TEST_F(SpriteWindow, EmptyOrMissingRecordsEndTheProgramWithAMessage) {
  const Fatal cases[] = {{9, 7, "It failed in reading of region data."},
                         {10000, 7, "It failed in reading of region data."},
                         {10007, 2, "It failed in reading of region data."},
                         {10, 2, "Subscript out of range"},
                         {-1, 2, "Subscript out of range"},
                         {10008, 2, "Subscript out of range"}};
  for (const Fatal& fatal : cases) {
    SCOPED_TRACE(fatal.index);
    hl::reset();
    bool after = false;
    EXPECT_FALSE(hl::start([&] {
      testSprite->show();
      RGN_MakeForm(fatal.index, *testSprite, fatal.flags, 0, 0, false);
      after = true;
    }));
    EXPECT_FALSE(after);
    EXPECT_TRUE(hl::ended());
    ASSERT_EQ(hl::messageBoxes().size(), 1u);
    EXPECT_EQ(hl::messageBoxes()[0].text, fatal.message);
    EXPECT_EQ(hl::messageBoxes()[0].caption, "PKTN");
    EXPECT_TRUE(hl::windows().empty());
  }
}

TEST_F(SpriteWindow, IndexNineIsNotSized) {
  RGN_SizeForm(9, *testSprite);
  RGN_SizeForm(10000, *testSprite);
  EXPECT_EQ(testSprite->width(), 1500);
  EXPECT_EQ(testSprite->height(), 900);
}

TEST_F(SpriteWindow, RefusedRegionEndsTheProgramWithAMessage) {
  hl::refuseSetWindowRgn(true);
  EXPECT_FALSE(hl::start([] { SetRGNPicture(0, *testSprite, true); }));
  ASSERT_EQ(hl::messageBoxes().size(), 1u);
  EXPECT_EQ(hl::messageBoxes()[0].text, "It failed in plastic surgery of a window.");
  EXPECT_EQ(hl::messageBoxes()[0].caption, "PKTN");
}

TEST_F(SpriteWindow, ManyCallsLeakNoRegionAndNeverTouchAHandedOverOne) {
  testSprite->show();
  for (int i = 0; i < 600; ++i) {
    const int index = i % 9;
    if (i % 3 == 0)
      RGN_MakeForm(index, *testSprite, kShapeFlag | kPaintFlag, 15 * (i % 7), 0, true);
    else
      SetRGNPicture(index, *testSprite, i % 2 == 0);
  }
  EXPECT_EQ(hl::liveRegions(), 0);
  EXPECT_EQ(hl::regionMisuse(), 0);
  EXPECT_EQ(windowRegion(*testSprite), recordPixels(599 % 9));
}

}  // namespace
