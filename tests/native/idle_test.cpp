// Waiting in "wait0" costs no timer wake-ups, and the game plays exactly as it would with them.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <vector>

#include "game_fixture.h"
#include "toolkit/headless/event_loop.h"

namespace {

using Idle = GameTest;

TEST_F(Idle, NoTickIsScheduledWhileTheGameWaits) {
  startGame();
  hl::advance(10);  // the first tick after start-up finds "wait0" and lets the timer rest
  EXPECT_EQ(Mode, "wait0");
  EXPECT_FALSE(hl::nextTick(FrmBase->Timer1).has_value());
  for (int attempt = 1; attempt <= 3; ++attempt) {
    nextBoardOffset(0);
    launchWithGauge(attempt == 2 ? 13 : 11);
    tickUntilMode("end");
    tick();
    // The tick after the third "end" leads to "allend" instead of "wait0", so that attempt is
    // checked after the loop, one tick later.
    if (attempt < 3) {
      EXPECT_EQ(Mode, "wait0");
      EXPECT_FALSE(hl::nextTick(FrmBase->Timer1).has_value()) << "after attempt " << attempt;
    }
  }
  tick();
  EXPECT_EQ(Mode, "wait0");
  EXPECT_FALSE(hl::nextTick(FrmBase->Timer1).has_value()) << "after the game";
  // A minute passes with nothing to run: the clock must land exactly 60000 ms on, and the wait
  // itself may not change the mode.
  const std::int64_t idleFrom = hl::now();
  hl::advance(60000);
  EXPECT_EQ(hl::now(), idleFrom + 60000);
  EXPECT_EQ(Mode, "wait0");
}

TEST_F(Idle, PressesStartTheTimerOneIntervalAfterThePress) {
  startGame();
  hl::advance(1000);
  hl::onMenu([](hl::OpenMenu& menu) { menu.dismiss(); });
  pressText(tk::MouseButton::Right);
  // Advancing by 0 handles the queued press without letting time pass, so the tick that follows is
  // measured from the press itself.
  hl::advance(0);
  EXPECT_EQ(hl::nextTick(FrmBase->Timer1), hl::now() + 10);
  hl::advance(10);
  EXPECT_FALSE(hl::nextTick(FrmBase->Timer1).has_value());  // no ticking left behind
  EXPECT_EQ(Mode, "wait0");

  const std::int64_t pressedAt = hl::now();
  pressText();
  hl::advance(0);
  EXPECT_EQ(hl::nextTick(FrmBase->Timer1), pressedAt + 10);
  // Nine of the ten milliseconds leave the mode at "wait1"; the tenth runs the tick that turns it
  // into "waits".
  hl::advance(9);
  EXPECT_EQ(Mode, "wait1");
  hl::advance(1);
  EXPECT_EQ(Mode, "waits");
}

TEST_F(Idle, PressDuringTheGameEndsPumpIsStillIgnored) {
  startGame();
  for (int attempt = 0; attempt < 3; ++attempt) {
    nextBoardOffset(0);
    launchWithGauge(11);
    tickUntilMode("end");
    tick();
  }
  ASSERT_EQ(Mode, "allend");
  // Arrives while the game sleeps on the last points, so the result's pump handles it.
  const std::int64_t tickAt = *hl::nextTick(FrmBase->Timer1);
  hl::detail::queuePress(tickAt + 500, hl::cursor(), tk::MouseButton::Left);
  tick();
  EXPECT_EQ(Mode, "wait0");
  // An accepted press would have had its tick after 10 ms, so "wait0" after 100 ms means the press
  // was dropped, not merely delayed.
  hl::advance(100);
  EXPECT_EQ(Mode, "wait0");
  EXPECT_EQ(FrmBase->Attempt, 1);
  EXPECT_FALSE(hl::nextTick(FrmBase->Timer1).has_value());
}

struct Recording {
  std::vector<hl::Image> screens;
  std::string profile;
};

bool sameImage(const hl::Image& a, const hl::Image& b) {
  return a.width == b.width && a.height == b.height && a.pixels == b.pixels;
}

// Two games of clicks at fixed times; the screen is recorded before every press.
class IdleEquivalence : public GameTest {
 protected:
  // `run` takes a length in milliseconds, not a time to reach. Six attempts of two presses give
  // twelve screens, and the last render makes thirteen.
  Recording playClicks(const std::function<void(std::int64_t)>& run) {
    hl::reset();
    hl::setExecutable(dir_.string(), "PKTN");
    // Both runs of the test use this folder, so scores left by the first would change the second.
    std::filesystem::remove(dir_ / "PKTN.ini");
    hl::scriptRandom({0.1f, 0.5f, 0.9f, 0.3f, 0.7f, 0.2f, 0.6f});
    EXPECT_TRUE(hl::start(StartProgram));
    Recording recording;
    const int gaugeTimes[] = {260, 530, 120, 900, 45, 377};
    std::int64_t at = 500;
    for (int attempt = 0; attempt < 6; ++attempt) {
      for (std::int64_t pressAt : {at, at + gaugeTimes[attempt]}) {
        // Press times are absolute: attempt 0 presses at 500 and 760, attempt 1 at 25500 and
        // 26030.
        run(pressAt - hl::now());
        recording.screens.push_back(hl::render());
        pressText();
      }
      at += 25000;
    }
    run(at - hl::now());
    recording.screens.push_back(hl::render());
    std::ifstream in(dir_ / "PKTN.ini");
    std::stringstream text;
    text << in.rdbuf();
    recording.profile = text.str();
    return recording;
  }
};

TEST_F(IdleEquivalence, SamePressesGiveTheSameScreensAndFileAsATimerThatNeverRests) {
  const Recording resting = playClicks([](std::int64_t ms) { hl::advance(ms); });
  // What the game did before: every tick restarted the timer, "wait0" included.
  const Recording ticking = playClicks([](std::int64_t ms) {
    // The predicate serves as a hook: it returns false so that the run lasts the full time, and on
    // each call it wakes a timer resting in "wait0". The check for the end comes first, so FrmBase
    // is not touched once the game is over.
    hl::runUntil(
        [] {
          if (!hl::ended() && Mode == "wait0" && !FrmBase->Timer1.enabled())
            FrmBase->Timer1.setEnabled(true);
          return false;
        },
        ms);
  });
  // Fatal on a mismatch, because the loop below indexes both lists by the size of the first.
  ASSERT_EQ(resting.screens.size(), ticking.screens.size());
  for (size_t i = 0; i < resting.screens.size(); ++i)
    EXPECT_TRUE(sameImage(resting.screens[i], ticking.screens[i])) << "screen " << i;
  EXPECT_EQ(resting.profile, ticking.profile);
  // Two empty files would also be equal; this entry shows that the runs did write scores.
  EXPECT_NE(resting.profile.find("HISCORE2="), std::string::npos) << resting.profile;
}

}  // namespace
