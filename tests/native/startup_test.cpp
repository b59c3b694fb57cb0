#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_fixture.h"
#include "sprite_pictures.h"
#include "toolkit/forms.h"

namespace {

using StartUp = GameTest;

TEST_F(StartUp, StandsTheBoardsOnTheTaskbarAndShowsTheBubble) {
  startGame(37);
  const auto disp = hl::window("FrmDisp");
  const auto pow = hl::window("frmPow");
  const auto mbox = hl::window("FrmMbox");
  ASSERT_TRUE(disp && pow && mbox);
  EXPECT_TRUE(disp->visible && pow->visible && mbox->visible);
  // Both boards reach 2 pixels below the ground line, so the jumper's feet meet the slab.
  EXPECT_EQ(disp->x, 0);
  EXPECT_EQ(disp->y + disp->height, kGround + 2);
  EXPECT_EQ(disp->width, 300);
  EXPECT_EQ(disp->height, 16);
  EXPECT_EQ(pow->x, 180 + 37);
  EXPECT_EQ(pow->y + pow->height, kGround + 2);
  EXPECT_EQ(pow->width, 150);
  EXPECT_EQ(pow->height, 16);
  EXPECT_TRUE(disp->hasRegion && pow->hasRegion);
  EXPECT_FALSE(disp->taskbarButton || pow->taskbarButton || mbox->taskbarButton);
  EXPECT_FALSE(disp->tookFocus || pow->tookFocus || mbox->tookFocus);
  // The bubble: 118 x 49 pixels, right edge at 450, bottom 48 pixels above the ground line.
  EXPECT_EQ(mbox->width, 118);
  EXPECT_EQ(mbox->height, 49);
  EXPECT_EQ(mbox->x + mbox->width, 450);
  EXPECT_EQ(mbox->y + mbox->height, kGround - 48);
  EXPECT_FALSE(mbox->hasRegion);

  EXPECT_FALSE(FrmBase->visible());
  EXPECT_FALSE(hl::window("FrmBase")->visible);
  EXPECT_FALSE(frmCom->visible());
  EXPECT_EQ(FrmMbox->Label1.caption(), "ﾋﾟｺﾀﾝ");
  EXPECT_TRUE(FrmMbox->Label2.visible());
  EXPECT_EQ(gaugePixels(), 25);
  EXPECT_EQ(Mode, "wait0");
  EXPECT_EQ(FrmBase->Attempt, 1);
  EXPECT_EQ(FrmBase->Total, 0);
  EXPECT_EQ(FrmBase->GaugeStep, 25);
  EXPECT_TRUE(FrmBase->Timer1.enabled());
  EXPECT_EQ(FrmBase->Timer1.interval(), 10);
  EXPECT_EQ(loadedNames(), (std::vector<std::string>{"FrmBase", "FrmDisp", "frm_RGN_Picture",
                                                     "frmPow", "FrmMbox", "frmCom"}));
  EXPECT_FALSE(hl::window("frm_RGN_Picture")->visible);
  EXPECT_EQ(hl::liveRegions(), 0);
  EXPECT_EQ(hl::regionMisuse(), 0);
}

// Outside the bubble, the screen shows the desktop but for exactly the boards' opaque pixels,
// each in its picture's colour.
TEST_F(StartUp, ScreenShowsExactlyTheOpaquePixelsOfBothBoards) {
  startGame(119);
  const hl::Image screen = hl::render();
  const auto mbox = *hl::window("FrmMbox");
  struct Board {
    int sprite, left, top;
  };
  const Board boards[] = {{0, 0, kGround - 14}, {1, 180 + 119, kGround - 14}};
  int boardPixels = 0;
  for (int y = 0; y < screen.height; ++y) {
    for (int x = 0; x < screen.width; ++x) {
      if (x >= mbox.x && x < mbox.x + mbox.width && y >= mbox.y && y < mbox.y + mbox.height)
        continue;
      std::uint32_t expected = hl::kDesktopColour;
      for (const Board& board : boards) {
        const tk::Bitmap& picture = SpritePicture(board.sprite);
        const int px = x - board.left, py = y - board.top;
        if (px >= 0 && py >= 0 && px < picture.width && py < picture.height &&
            IsOpaque(picture, px, py))
          expected = picture.at(px, py);
      }
      if (expected != hl::kDesktopColour) ++boardPixels;
      ASSERT_EQ(screen.at(x, y), expected) << "at " << x << ", " << y;
    }
  }
  // Sprite 0 covers 146+148+149+150+2*299 pixels, sprite 1 143+145+2*146+2*147+2*1; at 299 the
  // landing board's first column lies over the run-up board's last, six pixels of both.
  EXPECT_EQ(boardPixels,
            (146 + 148 + 149 + 150 + 2 * 299) + (143 + 145 + 2 * 146 + 2 * 147 + 2) - 6);
}

TEST_F(StartUp, BubbleShowsItsTitlePromptAndGauge) {
  startGame();
  const hl::Image screen = hl::render();
  const auto mbox = *hl::window("FrmMbox");
  auto darkPixelsIn = [&](int left, int top, int right, int bottom) {
    int dark = 0;
    for (int y = mbox.y + top; y < mbox.y + bottom; ++y)
      for (int x = mbox.x + left; x < mbox.x + right; ++x)
        if ((screen.at(x, y) & 0xFF) < 0x40 && ((screen.at(x, y) >> 8) & 0xFF) < 0x40) ++dark;
    return dark;
  };
  // Label1's text sits inside its frame (8..112, 8..32), clear of "Click!" (80..104, 24..32).
  EXPECT_GT(darkPixelsIn(10, 10, 78, 23), 0);
  EXPECT_GT(darkPixelsIn(80, 24, 104, 32), 0);
  // The gauge: 25 columns of red, white, red and dark red from (32, 40).
  for (int column = 0; column < 25; ++column) {
    const int x = mbox.x + 32 + column;
    EXPECT_EQ(screen.at(x, mbox.y + 40), 0xFF0000u) << column;
    EXPECT_EQ(screen.at(x, mbox.y + 41), 0xFFFFFFu) << column;
    EXPECT_EQ(screen.at(x, mbox.y + 42), 0xFF0000u) << column;
    EXPECT_EQ(screen.at(x, mbox.y + 43), 0x800000u) << column;
  }
  EXPECT_NE(screen.at(mbox.x + 32 + 25, mbox.y + 40), 0xFF0000u);
}

}  // namespace

namespace {

using MidHop = GameTest;

// In the air the jumper shows exactly its leaping picture's opaque pixels, and the bubble its
// text and the gauge as the click left it.
TEST_F(MidHop, ScreenShowsTheJumperCutToItsSprite) {
  startGame();
  launchWithGauge(40);
  for (int i = 0; i < 20; ++i) tick();
  ASSERT_EQ(Mode, "kumi");
  const hl::Image screen = hl::render();
  const auto jumper = *hl::window("FrmBase");
  ASSERT_TRUE(jumper.visible);
  const tk::Bitmap& picture = SpritePicture(2);
  ASSERT_EQ(jumper.width, picture.width);
  int opaque = 0;
  for (int y = -2; y < picture.height + 2; ++y) {
    for (int x = -2; x < picture.width + 2; ++x) {
      const bool inside = x >= 0 && y >= 0 && x < picture.width && y < picture.height;
      const std::uint32_t shown = screen.at(jumper.x + x, jumper.y + y);
      if (inside && IsOpaque(picture, x, y)) {
        ++opaque;
        ASSERT_EQ(shown, picture.at(x, y)) << x << ", " << y;
      } else {
        ASSERT_EQ(shown, hl::kDesktopColour) << x << ", " << y;
      }
    }
  }
  EXPECT_GT(opaque, 200);
  const auto mbox = *hl::window("FrmMbox");
  EXPECT_EQ(screen.at(mbox.x + 32 + 38, mbox.y + 40), 0xFF0000u);
  EXPECT_NE(screen.at(mbox.x + 32 + 40, mbox.y + 40), 0xFF0000u);
  EXPECT_EQ(FrmMbox->Label1.caption(), "ジャンプ！");
}

}  // namespace
