/*
 * Checks how a sprite's size, shape and picture are put on a window, using a plain form on the
 * headless desktop. SetRGNPicture is the whole step that the game uses, while RGN_MakeForm takes
 * flags, an offset and the choice to combine, so its parts can be tested alone. Results are read
 * back from the form's size in twips, the window's region and the rendered screen, with the sprite
 * records and pictures as the reference. Region counters then show whether handles were left over
 * or misused.
 */
#include "rgn/sprite_window.h"

#include <gtest/gtest.h>

#include <string>

#include "rgn/region_tables.h"
#include "rgn/screen_units.h"
#include "sprite_pictures.h"
#include "toolkit/forms.h"
#include "toolkit/headless/desktop.h"

namespace {

// The design size of 1500 by 900 twips is 100 by 60 pixels at 96 dpi and matches none of the
// sprites, so a call that sets the size is noticed.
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

class SpriteWindow : public ::testing::Test {
 protected:
  // The desktop is reset on both sides of a test, so the form starts from its design again and
  // nothing set here reaches other tests.
  void SetUp() override { hl::reset(); }
  void TearDown() override { hl::reset(); }

  // What the window shows on the screen, at (x, y) of the window.
  std::uint32_t shown(int x, int y) {
    // The window must exist, and its position turns window coordinates into screen ones.
    const auto state = *hl::window("TestSprite");
    return hl::render().at(state.x + x, state.y + y);
  }
};

struct Size {
  int index, width, height;  // twips
};

// At 15 twips to the pixel these are 300 by 16 and 150 by 16 for the first two, 41 by 32 for
// sprite 3 and 32 by 32 for the others.
const Size kSizes[] = {{0, 4500, 240}, {1, 2250, 240}, {2, 480, 480}, {3, 615, 480}, {4, 480, 480},
                       {5, 480, 480},  {6, 480, 480},  {7, 480, 480}, {8, 480, 480}};

TEST_F(SpriteWindow, SizesShapesAndPaintsEachSprite) {
  testSprite->move(1500, 1500);
  testSprite->show();
  for (const Size& size : kSizes) {
    SCOPED_TRACE("sprite " + std::to_string(size.index));
    SetRGNPicture(size.index, *testSprite, true);
    EXPECT_EQ(testSprite->width(), size.width);
    EXPECT_EQ(testSprite->height(), size.height);
    // Sizing must leave the window's corner where it was.
    EXPECT_EQ(testSprite->left(), 1500);
    EXPECT_EQ(testSprite->top(), 1500);
    EXPECT_TRUE(testSprite->autoRedraw());
    EXPECT_TRUE(ShowsSprite(*testSprite, size.index));
  }
  // A region given to a window belongs to the system and no longer counts as live, so anything
  // above 0 is a handle that was never handed over or deleted.
  EXPECT_EQ(hl::liveRegions(), 0);
  EXPECT_EQ(hl::regionMisuse(), 0);
}

// A sprite takes its own size whatever the window held before: the final pose after a walk
// frame shares its size, but the same call must also size a board-sized or sliding-sized window.
TEST_F(SpriteWindow, EachSpriteTakesItsSizeOverEveryOther) {
  testSprite->move(1500, 1500);
  testSprite->show();
  for (const Size& before : kSizes) {
    for (const Size& after : kSizes) {
      SetRGNPicture(before.index, *testSprite, true);
      // This stops the test if the starting size is wrong, as the second call would then prove
      // nothing.
      ASSERT_EQ(testSprite->width(), before.width);
      SetRGNPicture(after.index, *testSprite, true);
      const std::string row =
          "sprite " + std::to_string(after.index) + " over " + std::to_string(before.index);
      EXPECT_EQ(testSprite->width(), after.width) << row;
      EXPECT_EQ(testSprite->height(), after.height) << row;
      EXPECT_EQ(testSprite->left(), 1500) << row;
      EXPECT_EQ(testSprite->top(), 1500) << row;
      EXPECT_TRUE(ShowsSprite(*testSprite, after.index)) << row;
    }
  }
  EXPECT_EQ(hl::liveRegions(), 0);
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
      // At 110 dpi a 32-pixel side is about 418.9 twips and is stored as 419, which must still
      // come back as 32 window pixels.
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
  // The picture is painted first so that the second call has something to clear; a bare window
  // would pass even if old pixels were kept.
  SetRGNPicture(2, *testSprite, true);
  SetRGNPicture(2, *testSprite, false);
  EXPECT_EQ(RegionPixels(*testSprite), RecordPixels(2));
  const Pixels pixels = RecordPixels(2);
  // Any pixel of the shape will do as the reference, because all of them are then compared with
  // it.
  const std::uint32_t background = shown(pixels.begin()->first, pixels.begin()->second);
  for (const auto& [x, y] : pixels) ASSERT_EQ(shown(x, y), background);
  EXPECT_EQ(hl::liveRegions(), 0);
}

TEST_F(SpriteWindow, ShapeFlagAloneNeitherSizesNorPaints) {
  testSprite->show();
  RGN_MakeForm(3, *testSprite, kShapeFlag, 0, 0, false);
  EXPECT_EQ(testSprite->width(), 1500);
  EXPECT_EQ(testSprite->height(), 900);
  EXPECT_EQ(RegionPixels(*testSprite), RecordPixels(3));
  // One point must differ from the picture and a second must have the same colour as the first, so
  // neither shows the sprite.
  const std::uint32_t background = shown(15, 17);
  EXPECT_NE(background, SpritePicture(3).at(15, 17));
  EXPECT_EQ(shown(31, 17), background);
}

TEST_F(SpriteWindow, CombineAddsToTheWindowsRegion) {
  testSprite->show();
  RGN_MakeForm(2, *testSprite, kShapeFlag, 0, 0, true);  // no region yet: just the new shape
  EXPECT_EQ(RegionPixels(*testSprite), RecordPixels(2));
  // 600 twips are 40 pixels, so the second 32-pixel shape starts clear of the first and still fits
  // the 100-pixel window.
  RGN_MakeForm(4, *testSprite, kShapeFlag | kPaintFlag, 600, 0, true);
  Pixels both = RecordPixels(2);
  const Pixels second = RecordPixels(4, 40, 0);
  both.insert(second.begin(), second.end());
  EXPECT_EQ(RegionPixels(*testSprite), both);
  // The second picture is painted at its offset, clipped to its own shape.
  for (const auto& [x, y] : RecordPixels(4)) ASSERT_EQ(shown(40 + x, y), SpritePicture(4).at(x, y));
  // Without combining, the new shape replaces both earlier ones.
  RGN_MakeForm(8, *testSprite, kShapeFlag, 0, 0, false);
  EXPECT_EQ(RegionPixels(*testSprite), RecordPixels(8));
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
  // 150 and 45 twips are 10 and 3 pixels, so the whole shape moves by that much.
  RGN_MakeForm(5, *testSprite, kShapeFlag, 150, 45, false);
  EXPECT_EQ(RegionPixels(*testSprite), RecordPixels(5, 10, 3));
}

struct Fatal {
  int index;
  int flags;
  const char* message;
};

// Two failures are told apart by their message. Indexes 9, 10000 and 10007 are accepted but yield
// no usable region, while 10, -1 and 10008 are refused as subscripts.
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
      // This is reached only if the call returns, so the flag shows that the program ended inside
      // it.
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

// Asking for the size alone is harmless for these indexes: the call returns and the form keeps its
// design size, unlike the shaping calls above that end the program.
TEST_F(SpriteWindow, IndexNineIsNotSized) {
  RGN_SizeForm(9, *testSprite);
  RGN_SizeForm(10000, *testSprite);
  EXPECT_EQ(testSprite->width(), 1500);
  EXPECT_EQ(testSprite->height(), 900);
}

TEST_F(SpriteWindow, RefusedRegionEndsTheProgramWithAMessage) {
  // The desktop is told to reject the region, which stands for SetWindowRgn failing on a real
  // system.
  hl::refuseSetWindowRgn(true);
  EXPECT_FALSE(hl::start([] { SetRGNPicture(0, *testSprite, true); }));
  ASSERT_EQ(hl::messageBoxes().size(), 1u);
  EXPECT_EQ(hl::messageBoxes()[0].text, "It failed in plastic surgery of a window.");
  EXPECT_EQ(hl::messageBoxes()[0].caption, "PKTN");
}

TEST_F(SpriteWindow, ManyCallsLeakNoRegionAndNeverTouchAHandedOverOne) {
  testSprite->show();
  // Each third call adds a shape at an offset of 0 to 6 pixels, and the others replace the region,
  // so both ways of handing over a region alternate many times.
  for (int i = 0; i < 600; ++i) {
    const int index = i % 9;
    if (i % 3 == 0)
      RGN_MakeForm(index, *testSprite, kShapeFlag | kPaintFlag, 15 * (i % 7), 0, true);
    else
      SetRGNPicture(index, *testSprite, i % 2 == 0);
  }
  EXPECT_EQ(hl::liveRegions(), 0);
  EXPECT_EQ(hl::regionMisuse(), 0);
  // The last call has i = 599, which is not a multiple of 3, so it replaces everything before it
  // with sprite 5 alone.
  EXPECT_EQ(RegionPixels(*testSprite), RecordPixels(599 % 9));
}

}  // namespace
