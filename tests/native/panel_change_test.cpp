// A panel that changes while the game runs: at the start of the next attempt every window of
// the game stands on the ground line as it is then, as at start-up.
#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"

namespace {

struct PanelChange {
  const char* what;
  int dpi;
  RECT before, after;
};

const PanelChange kChanges[] = {
    {"the taskbar moved to the top", 96, {0, 0, 1024, 740}, {0, 28, 1024, 768}},
    {"the taskbar made taller", 96, {0, 0, 1024, 740}, {0, 0, 1024, 700}},
    {"a panel started after the game", 96, {0, 0, 1024, 768}, {0, 0, 1024, 740}},
    {"the taskbar moved to the top at 192 dpi", 192, {0, 0, 1024, 741}, {0, 27, 1024, 768}},
};

using PanelChangeTest = GameTest;

// Where the rules stand each window on a ground line at y (pixels): the boards 2 pixels into
// the panel, the bubble's right edge at 450 and its bottom 48 pixels above the line, the
// waiting jumper's top on it.
void ExpectStandingOn(int ground, bool jumperWaits, const std::string& when) {
  const auto runUp = *hl::window("FrmDisp");
  const auto landing = *hl::window("frmPow");
  const auto bubble = *hl::window("FrmMbox");
  EXPECT_EQ(runUp.x, 0) << when;
  EXPECT_EQ(runUp.y + runUp.height, ground + 2) << when;
  EXPECT_EQ(landing.y + landing.height, ground + 2) << when;
  EXPECT_EQ(bubble.x + bubble.width, 450) << when;
  EXPECT_EQ(bubble.y + bubble.height, ground - 48) << when;
  if (jumperWaits) {
    const auto jumper = *hl::window("FrmBase");
    EXPECT_TRUE(jumper.visible) << when;
    EXPECT_EQ(jumper.x, 100) << when;
    EXPECT_EQ(jumper.y, ground) << when;
  }
}

TEST_F(PanelChangeTest, TheNextAttemptStandsEveryWindowOnTheNewGroundLine) {
  for (const PanelChange& change : kChanges) {
    SCOPED_TRACE(change.what);
    resetDesktop({.dpi = change.dpi, .workArea = change.before});
    startGame();
    ExpectStandingOn(change.before.bottom, false, "at start-up");
    nextBoardOffset(119);
    launchWithGauge(20);
    tickUntilMode("wait0");
    ASSERT_FALSE(HasFatalFailure());
    const int points = FrmBase->Points, end = jumperLeft();

    hl::setWorkArea(change.after);
    // Nothing moves by itself while the game is idle.
    hl::advance(500);
    ExpectStandingOn(change.before.bottom, false, "after the change, before the next press");

    nextBoardOffset(119);
    pressText();
    tickUntilMode("waits");
    ExpectStandingOn(change.after.bottom, true, "as the second attempt begins");
    for (int i = 0; i < 200 && gaugePixels() != 20; ++i) tick();
    pressText();
    tickUntilMode("wait0");
    ASSERT_FALSE(HasFatalFailure());
    ExpectStandingOn(change.after.bottom, false, "after the second attempt");
    // The same gauge and board play the same attempt on the new ground line.
    EXPECT_EQ(jumperBottom(), change.after.bottom);
    EXPECT_EQ(jumperLeft(), end);
    EXPECT_EQ(FrmBase->Points, points);
  }
}

}  // namespace
