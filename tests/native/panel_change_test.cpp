// A panel that changes while the game runs: at the start of the next attempt every window of
// the game stands on the ground line as it is then, as at start-up.
#include <gtest/gtest.h>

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

TEST_F(PanelChangeTest, TheNextAttemptStandsEveryWindowOnTheNewGroundLine) {
  for (const PanelChange& change : kChanges) {
    SCOPED_TRACE(change.what);
    resetDesktop({.dpi = change.dpi, .workArea = change.before});
    startGame();
    expectStandingOn(change.before.bottom, false, "at start-up");
    nextBoardOffset(119);
    launchWithGauge(20);
    tickUntilMode("wait0");
    ASSERT_FALSE(HasFatalFailure());
    const int points = FrmBase->Points, end = jumperLeft();

    hl::setWorkArea(change.after);
    // The idle game follows the panel at once, before any press.
    hl::advance(0);
    expectStandingOn(change.after.bottom, false, "after the change, before the next press");

    nextBoardOffset(119);
    pressText();
    tickUntilMode("waits");
    expectStandingOn(change.after.bottom, true, "as the second attempt begins");
    for (int i = 0; i < 200 && gaugePixels() != 20; ++i) tick();
    pressText();
    tickUntilMode("wait0");
    ASSERT_FALSE(HasFatalFailure());
    expectStandingOn(change.after.bottom, false, "after the second attempt");
    // The same gauge and board play the same attempt on the new ground line.
    EXPECT_EQ(jumperBottom(), change.after.bottom);
    EXPECT_EQ(jumperLeft(), end);
    EXPECT_EQ(FrmBase->Points, points);
  }
}

}  // namespace
