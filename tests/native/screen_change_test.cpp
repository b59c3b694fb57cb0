// A screen that changes while the game runs (a monitor's new mode, a monitor gone): the game
// stands every window on the new ground line at once, waiting or in an attempt, which goes on
// there as it would have on the old line; the next attempt plays on the new line.
#include <gtest/gtest.h>

#include <string>

#include "game_fixture.h"

namespace {

enum class When { BeforeTheFirstAttempt, BetweenAttempts, OnTheGauge, MidHop, MidSlide };

struct ScreenChange {
  const char* what;
  When when;
  int width, height;
  RECT workArea;
};

const ScreenChange kChanges[] = {
    {"shrunk before the first attempt", When::BeforeTheFirstAttempt, 800, 600, {0, 0, 800, 572}},
    {"shrunk between attempts", When::BetweenAttempts, 800, 600, {0, 0, 800, 572}},
    {"grown between attempts", When::BetweenAttempts, 1280, 1024, {0, 0, 1280, 996}},
    {"shrunk on the gauge", When::OnTheGauge, 800, 600, {0, 0, 800, 572}},
    {"grown on the gauge", When::OnTheGauge, 1280, 1024, {0, 0, 1280, 996}},
    {"shrunk mid-hop", When::MidHop, 800, 600, {0, 0, 800, 572}},
    {"grown mid-hop", When::MidHop, 1280, 1024, {0, 0, 1280, 996}},
    {"grown mid-slide", When::MidSlide, 1280, 1024, {0, 0, 1280, 996}},
    {"another monitor, its panel at the top", When::BetweenAttempts, 1024, 768, {0, 30, 1024, 768}},
};

using ScreenChangeTest = GameTest;

// The window's top lies on the screen above the ground line, all of its width on the screen.
void ExpectOnTheScreen(const std::string& name, int width, int ground, const std::string& when) {
  const auto w = *hl::window(name);
  EXPECT_TRUE(w.x >= 0 && w.x + w.width <= width && w.y >= 0 && w.y < ground)
      << name << " at " << w.x << "," << w.y << " off the screen " << width
      << " wide with its ground line at " << ground << " " << when;
}

// An attempt's end, against the ground line it ended on.
struct End {
  int points, left, belowGround;
  bool operator==(const End&) const = default;
};

TEST_F(ScreenChangeTest, TheGameStandsOnTheNewGroundLineAtOnce) {
  const auto AttemptEnd = [](int ground) {
    return End{FrmBase->Points, jumperLeft(), jumperBottom() - ground};
  };
  // The attempt every row plays, on a screen that does not change: a 20-pixel gauge with the
  // landing board at its rightmost place.
  startGame(60);
  nextBoardOffset(119);
  launchWithGauge(20);
  tickUntilMode("wait0");
  ASSERT_FALSE(HasFatalFailure());
  const End unchanged = AttemptEnd(kGround);

  for (const ScreenChange& change : kChanges) {
    SCOPED_TRACE(change.what);
    resetDesktop();
    startGame(60);
    if (change.when != When::BeforeTheFirstAttempt) {
      nextBoardOffset(119);
      launchWithGauge(20);
      ASSERT_FALSE(HasFatalFailure());
    }
    if (change.when == When::BetweenAttempts || change.when == When::OnTheGauge)
      tickUntilMode("wait0");
    if (change.when == When::OnTheGauge) {
      nextBoardOffset(119);
      pressText();
      tickUntilMode("waits");
      for (int i = 0; i < 7; ++i) tick();
    }
    if (change.when == When::MidHop)
      for (int i = 0; i < 10; ++i) tick();
    if (change.when == When::MidSlide) tickUntilMode("play");
    ASSERT_FALSE(HasFatalFailure());
    const std::string mode = Mode;
    const int gauge = gaugePixels(), landingLeft = hl::window("frmPow")->x;
    const int jumperLeftBefore = jumperLeft(), aboveGround = kGround - jumperBottom();

    hl::changeScreen(change.width, change.height, change.workArea);
    hl::advance(0);
    const int ground = change.workArea.bottom;
    EXPECT_EQ(Mode, mode) << "the change moved the game on";
    expectStandingOn(ground, change.when == When::OnTheGauge, "at once");
    EXPECT_EQ(gaugePixels(), gauge) << "the gauge was touched";
    EXPECT_EQ(hl::window("frmPow")->x, landingLeft) << "the landing board moved sideways";
    if (change.when != When::BeforeTheFirstAttempt) {
      EXPECT_EQ(jumperLeft(), jumperLeftBefore) << "the jumper moved sideways";
      EXPECT_EQ(ground - jumperBottom(), aboveGround)
          << "the jumper left its place against the line";
    }
    for (const char* name : {"FrmDisp", "frmPow", "FrmMbox"})
      ExpectOnTheScreen(name, change.width, ground, "after the change");

    if (change.when == When::MidHop || change.when == When::MidSlide) {
      tickUntilMode("wait0");
      ASSERT_FALSE(HasFatalFailure());
      EXPECT_EQ(AttemptEnd(ground), unchanged) << "the attempt in flight ended otherwise";
      expectStandingOn(ground, false, "at the end of the attempt in flight");
    }

    // The next attempt, begun with a press on the moved bubble, plays on the new line as the
    // same attempt does on the old one.
    if (Mode == "waits") {
      for (int i = 0; i < 200 && gaugePixels() != 20; ++i) tick();
      pressText();
    } else {
      nextBoardOffset(119);
      launchWithGauge(20);
    }
    ASSERT_FALSE(HasFatalFailure());
    tickUntilMode("wait0");
    ASSERT_FALSE(HasFatalFailure());
    expectStandingOn(ground, false, "after the next attempt");
    EXPECT_EQ(AttemptEnd(ground), unchanged) << "the next attempt ended otherwise";
  }
}

}  // namespace
