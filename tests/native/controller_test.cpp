/*
 * Plays the game headlessly by setting or advancing Mode, the string that says which step the game
 * is in, and checks what the forms show after each step. Most tests call startGame() and then use
 * the fixture's presses and ticks, and a press is followed by hl::advance(0) before its effect is
 * read. The later tests follow one launch: the gauge width at the click fixes Budget, HopCount and
 * HopUnit, these shape the hop in "kumi", and landing turns the mode to "play". Tests that loop
 * over launches call resetDesktop() first, so no launch inherits the state of the last.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_fixture.h"
#include "ui/menu_window.h"

namespace {

using Controller = GameTest;

const char* const kModes[] = {"wait0", "wait1", "waits", "wait", "kumi",  "play",
                              "stop",  "miss",  "walk",  "end",  "allend"};

// A press with a button other than the right one moves "wait0" and "waits" on, nothing else;
// a right press opens the menu in every mode and changes nothing.
TEST_F(Controller, PressesInEveryModeFollowTheTransitionTable) {
  startGame();
  int menusOpened = 0;
  // The handler dismisses the menu at once, so each right press leaves no open menu behind for the
  // next combination.
  hl::onMenu([&](hl::OpenMenu& menu) {
    ++menusOpened;
    menu.dismiss();
  });
  for (const char* mode : kModes) {
    for (tk::MouseButton button :
         {tk::MouseButton::Left, tk::MouseButton::Middle, tk::MouseButton::Right}) {
      // Set again for every button, since the left press may already have moved "wait0" to
      // "wait1".
      Mode = mode;
      const int before = menusOpened;
      pressText(button);
      hl::advance(0);
      std::string expected = mode;
      if (button != tk::MouseButton::Right && expected == "wait0") expected = "wait1";
      if (button != tk::MouseButton::Right && expected == "waits") expected = "wait";
      EXPECT_EQ(Mode, expected) << "press " << static_cast<int>(button) << " in " << mode;
      EXPECT_EQ(menusOpened, before + (button == tk::MouseButton::Right ? 1 : 0)) << mode;
      // Either way the timer runs again, one interval after the press.
      EXPECT_EQ(hl::nextTick(FrmBase->Timer1), hl::now() + FrmBase->Timer1.interval()) << mode;
    }
  }
}

TEST_F(Controller, TicksMoveTheModeOnThroughAWholeLaunch) {
  startGame();
  hl::advance(50);
  EXPECT_EQ(Mode, "wait0");
  pressText();
  pressText();  // the second press before the next tick is ignored
  hl::advance(0);
  EXPECT_EQ(Mode, "wait1");
  tick();
  EXPECT_EQ(Mode, "waits");
  // Unlike "wait1" and "wait", which one tick ends, "waits" holds until a press.
  for (int i = 0; i < 3; ++i) tick();
  EXPECT_EQ(Mode, "waits");
  pressText();
  hl::advance(0);
  EXPECT_EQ(Mode, "wait");
  tick();
  EXPECT_EQ(Mode, "kumi");  // "wait" lasts exactly one tick
  tickUntilMode("play", 200);
}

// "Wait0" differs from "wait0" only in its capital, so this also shows that modes are compared
// with case.
TEST_F(Controller, UnknownModeTicksDoNothing) {
  startGame();
  Mode = "Wait0";
  const int left = FrmBase->left();
  for (int i = 0; i < 10; ++i) tick();
  EXPECT_EQ(Mode, "Wait0");
  EXPECT_EQ(FrmBase->left(), left);
  EXPECT_FALSE(FrmBase->visible());
}

TEST_F(Controller, ClickPromptAndGaugeDoNotReactToTheMouse) {
  startGame();
  hl::pressControl(FrmMbox->Label2);
  hl::pressControl(FrmMbox->Image1);
  const auto mbox = *hl::window("FrmMbox");
  hl::press(mbox.x + 2, mbox.y + 45);  // the bubble's background
  hl::advance(0);
  EXPECT_EQ(Mode, "wait0");
  // A press on the text still works, so the unchanged mode above is not just a game that ignores
  // all input.
  pressText();
  hl::advance(0);
  EXPECT_EQ(Mode, "wait1");
}

TEST_F(Controller, GaugeSwingsBetweenOneAndFiftyAndCarriesOn) {
  startGame();
  const std::vector<int> widths = gaugeSwing(200);
  std::vector<int> expected{50};
  int width = 50, step = -1;
  // Turning before stepping makes each end appear once: 50 at index 0, 1 at index 49, 50 again at
  // index 98. A full swing is therefore 98 ticks.
  while (expected.size() < widths.size()) {
    if (width == 50) step = -1;
    if (width == 1) step = 1;
    width += step;
    expected.push_back(width);
  }
  EXPECT_EQ(widths, expected);
  EXPECT_EQ(widths[1], 49);
  EXPECT_EQ(widths[49], 1);
  EXPECT_EQ(widths[50], 2);
  EXPECT_EQ(widths[98], 50);
  EXPECT_EQ(FrmMbox->Label1.caption(), " 1 回目！");
}

// The expected values follow from the gauge in whole numbers: budget is 145 + 5 * gauge, hopCount
// half of it, hopUnit a fifth of that. Gauge 50 gives 395, then 197, then 39, with both remainders
// dropped.
struct Launch {
  int gauge, budget, hopCount, hopUnit;
};

TEST_F(Controller, LaunchValuesComeFromTheGaugeAtTheClick) {
  for (const Launch& launch : {Launch{1, 150, 75, 15}, Launch{50, 395, 197, 39},
                               Launch{25, 270, 135, 27}, Launch{10, 195, 97, 19}}) {
    resetDesktop();
    startGame();
    launchWithGauge(launch.gauge);
    EXPECT_EQ(FrmBase->Budget, launch.budget) << launch.gauge;
    EXPECT_EQ(FrmBase->HopCount, launch.hopCount) << launch.gauge;
    EXPECT_EQ(FrmBase->HopUnit, launch.hopUnit) << launch.gauge;
    EXPECT_EQ(FrmBase->Speed, -2) << launch.gauge;
    EXPECT_EQ(FrmMbox->Label1.caption(), "ジャンプ！");
    EXPECT_FALSE(FrmMbox->Label2.visible());
  }
}

// The columns depend on each other, so change them together: hopTicks is the sum of ticksPerBand,
// leftAtLanding is 100 + 2 * hopTicks, and budgetAtLanding is the launch budget less 2 * hopTicks.
// For gauge 1 that is 8 + 8 + 1 = 17 ticks, left 134, and 150 - 34 = 116. The rise counts only the
// climbing bands: 8 * 2 + 8 * 1 = 24.
struct WorkedHop {
  int gauge;
  int ticksPerBand[5];  // at -2, -1, 0, +1, +2
  int hopTicks, highestRise, leftAtLanding, budgetAtLanding;
};

const WorkedHop kWorkedHops[] = {
    {1, {8, 8, 1, 0, 0}, 17, 24, 134, 116},
    {10, {11, 10, 9, 1, 0}, 31, 32, 162, 133},
    {25, {14, 14, 13, 11, 0}, 52, 42, 204, 166},
    {50, {21, 20, 19, 20, 6}, 86, 62, 272, 223},
};

// The band a hop tick flies in, from the countdown before the tick.
int bandOf(int hopCount, int hopUnit) {
  // With hopUnit 15 and a start at 75, counts of 60 and more are band 0, 45 to 59 band 1, and
  // below 15 band 4. The fifth left over by rounding down falls into band 0 as well.
  if (hopCount < hopUnit) return 4;
  if (hopCount < 2 * hopUnit) return 3;
  if (hopCount < 3 * hopUnit) return 2;
  if (hopCount < 4 * hopUnit) return 1;
  return 0;
}

TEST_F(Controller, WorkedHopsLandWhereTheTableSays) {
  for (const WorkedHop& hop : kWorkedHops) {
    resetDesktop();
    startGame();
    launchWithGauge(hop.gauge);
    ASSERT_EQ(jumperLeft(), 100);
    ASSERT_EQ(px(FrmBase->top()), kGround);
    ASSERT_EQ(FrmBase->height(), 480);
    int ticks[5] = {};
    int hopTicks = 0, highestTop = kGround;
    // The limit of 500 ends a hop that never lands; the check for "play" below then fails instead
    // of the test hanging.
    while (Mode == "kumi" && hopTicks < 500) {
      // Read before the tick, because the tick itself changes HopCount.
      const int band = bandOf(FrmBase->HopCount, FrmBase->HopUnit);
      const int topBefore = px(FrmBase->top());
      tick();
      ++hopTicks;
      ++ticks[band];
      // The landing tick is left out: it puts the jumper on the ground line and sets Speed to 2,
      // so its move does not match the band. The step of 2 to the right still counts on that tick.
      if (Mode == "kumi") {
        EXPECT_EQ(px(FrmBase->top()) - topBefore, band - 2) << "gauge " << hop.gauge;
        EXPECT_EQ(FrmBase->Speed, band - 2) << "gauge " << hop.gauge;
        highestTop = std::min(highestTop, px(FrmBase->top()));
      }
      EXPECT_EQ(jumperLeft(), 100 + 2 * hopTicks);
    }
    EXPECT_EQ(Mode, "play");
    for (int band = 0; band < 5; ++band)
      EXPECT_EQ(ticks[band], hop.ticksPerBand[band]) << "gauge " << hop.gauge << " band " << band;
    EXPECT_EQ(hopTicks, hop.hopTicks) << hop.gauge;
    EXPECT_EQ(kGround - highestTop, hop.highestRise) << hop.gauge;
    EXPECT_EQ(jumperLeft(), hop.leftAtLanding) << hop.gauge;
    EXPECT_EQ(FrmBase->Budget, hop.budgetAtLanding) << hop.gauge;
    // Landed in the sliding pose, its bottom on the ground line.
    EXPECT_EQ(FrmBase->width(), 615);
    EXPECT_EQ(jumperBottom(), kGround);
    EXPECT_EQ(FrmBase->Speed, 2);
  }
}

// Both ends plus 120 different values prove there are no gaps. If all offsets are equally likely,
// 3000 draws miss a given one with a chance of about 1 in 10^11, so the test does not fail by
// luck.
TEST_F(Controller, EachAttemptPutsTheLandingBoardSomewhereFrom180To299) {
  startGame();
  std::set<int> lefts;
  for (int i = 0; i < 3000; ++i) {
    // Going back to "wait1" repeats just the tick that sets up an attempt, without playing a
    // launch each time.
    Mode = "wait1";
    tick();
    lefts.insert(px(frmPow->left()));
    ASSERT_EQ(px(frmPow->top() + frmPow->height()), kGround + 2);
  }
  EXPECT_EQ(*lefts.begin(), 180);
  EXPECT_EQ(*lefts.rbegin(), 299);
  EXPECT_EQ(lefts.size(), 120u);
  EXPECT_EQ(px(FrmDisp->left()), 0);
  EXPECT_EQ(hl::liveRegions(), 0);
  EXPECT_EQ(hl::regionMisuse(), 0);
}

TEST_F(Controller, MenuPausesTheGameWhereItStands) {
  startGame();
  launchWithGauge(30);
  for (int i = 0; i < 10; ++i) tick();
  ASSERT_EQ(Mode, "kumi");
  const int left = FrmBase->left(), top = FrmBase->top(), budget = FrmBase->Budget;
  std::optional<std::int64_t> tickWhileOpen;
  // Starts as true so that the check below fails if the menu never opened; tickWhileOpen alone
  // would be empty in that case too.
  bool enabledWhileOpen = true;
  hl::onMenu([&](hl::OpenMenu& menu) {
    tickWhileOpen = hl::nextTick(FrmBase->Timer1);
    enabledWhileOpen = FrmBase->Timer1.enabled();
    menu.dismiss();
  });
  pressText(tk::MouseButton::Right);
  hl::advance(0);
  EXPECT_FALSE(tickWhileOpen.has_value());
  EXPECT_FALSE(enabledWhileOpen);
  EXPECT_EQ(Mode, "kumi");
  EXPECT_EQ(FrmBase->left(), left);
  EXPECT_EQ(FrmBase->top(), top);
  EXPECT_EQ(FrmBase->Budget, budget);
  // One tick moves the jumper exactly one step of 2, so the time spent in the menu is not made up.
  tick();
  EXPECT_EQ(jumperLeft(), px(left) + 2);
}

TEST_F(Controller, MenuShowsItsItemsAtThePointer) {
  startGame();
  std::vector<std::string> captions;
  POINT at{};
  hl::onMenu([&](hl::OpenMenu& menu) {
    at = menu.position();
    for (const tk::MenuItem* item : menu.root().children()) captions.push_back(item->caption());
    menu.dismiss();
  });
  pressText(tk::MouseButton::Right);
  hl::advance(0);
  EXPECT_EQ(captions, (std::vector<std::string>{"ハイスコア", "-", "バージョン情報", "-", "終了"}));
  EXPECT_EQ(at.x, hl::cursor().x);
  EXPECT_EQ(at.y, hl::cursor().y);
  // Dismissing the menu leaves its five items, separators included, in place for the next opening.
  EXPECT_EQ(frmMenu->mh.children().size(), 5u);
  EXPECT_FALSE(hl::window("frmMenu")->visible);
}

}  // namespace
