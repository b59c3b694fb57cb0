// The hop and the slide tick by tick, against a model written from their rules: the band table
// of the hop, and the slide's slow-down by the budget left before each tick.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "game_fixture.h"

namespace {

// What one tick leaves: the mode, the jumper's place in pixels and the launch values it uses up.
struct Step {
  std::string mode;
  int left = 0, top = 0;
  int speed = 0;
  int budget = 0;
  int interval = 0;  // of Timer1, ms
  bool operator==(const Step&) const = default;
};

std::string Describe(const Step& step) {
  std::ostringstream text;
  text << step.mode << " at " << step.left << ", " << step.top << " speed " << step.speed
       << " budget " << step.budget << " interval " << step.interval;
  return text.str();
}

struct LaunchValues {
  int budget, hopCount, hopUnit;
};

// The gauge counts one pixel less than it shows.
LaunchValues LaunchFrom(int gauge) {
  const int budget = 5 * (gauge - 1) + 50 + 100;
  return {budget, budget / 2, budget / 2 / 5};
}

// The band table, read from the top: the countdown before the tick picks the row.
int BandSpeed(int hopCount, int hopUnit, int speedSoFar) {
  if (hopCount >= 4 * hopUnit) return speedSoFar;  // still the launch's -2
  if (hopCount >= 3 * hopUnit) return -1;
  if (hopCount >= 2 * hopUnit) return 0;
  if (hopCount >= hopUnit) return 1;
  return 2;
}

// From the launch 100 pixels right, the window's top on the ground line: each tick 2 pixels
// right and the band's speed down; the first tick that is not rising and leaves the bottom
// below the ground line puts the bottom on it and hands over to the slide at speed 2.
std::vector<Step> ModelHop(int gauge, int jumperHeight, int ground) {
  const LaunchValues launch = LaunchFrom(gauge);
  int hopCount = launch.hopCount, budget = launch.budget, speed = -2;
  int left = 100, top = ground;
  std::vector<Step> steps;
  for (;;) {
    speed = BandSpeed(hopCount, launch.hopUnit, speed);
    hopCount -= 2;
    budget -= 2;
    left += 2;
    top += speed;
    if (top + jumperHeight > ground && speed >= 0) {
      steps.push_back({"play", left, ground - jumperHeight, 2, budget, 10});
      return steps;
    }
    steps.push_back({"kumi", left, top, speed, budget, 10});
  }
}

// From the landing: 2 pixels a tick until the budget before the tick falls below twice the hop
// unit, 1 pixel from then on; every tick that starts below one hop unit slows the timer by 5 ms.
// The slide stops once the budget is overdrawn, unless the tick carried the jumper past the
// miss line, which reloads the budget for the fall.
std::vector<Step> ModelSlide(const Step& landed, int hopUnit, int missLine) {
  Step step = landed;
  std::vector<Step> steps;
  while (step.mode == "play") {
    const int budgetBefore = step.budget;
    if (budgetBefore < 2 * hopUnit) step.speed = 1;
    if (budgetBefore < hopUnit) step.interval += 5;
    step.left += step.speed;
    step.budget -= step.speed;
    if (step.budget < 0) step.mode = "stop";
    if (step.left > missLine) {
      step.mode = "miss";
      step.budget = 32;
    }
    steps.push_back(step);
  }
  return steps;
}

class HopAndSlide : public GameTest {
 protected:
  static Step Seen() {
    return {Mode,           jumperLeft(),    px(FrmBase->top()),
            FrmBase->Speed, FrmBase->Budget, FrmBase->Timer1.interval()};
  }

  // Ticks once per expected step; reports the first tick that differs and stops there.
  void expectTicks(const std::vector<Step>& expected, const std::string& row) {
    for (std::size_t i = 0; i < expected.size(); ++i) {
      tick();
      const Step seen = Seen();
      if (!(seen == expected[i])) {
        ADD_FAILURE() << row << ", tick " << i + 1 << " of " << expected.size() << ": "
                      << Describe(seen) << ", expected " << Describe(expected[i]);
        return;
      }
    }
  }

  // A fresh game whose landing board stands at 180 + r, launched with the gauge at n.
  void launchFresh(int gauge, int r) {
    resetDesktop();
    startGame();
    nextBoardOffset(r);
    launchWithGauge(gauge);
  }
};

TEST_F(HopAndSlide, EveryGaugeHopsThroughTheBandsAndLandsOnTheGround) {
  for (int gauge = 1; gauge <= 50; ++gauge) {
    const std::string row = "gauge " + std::to_string(gauge);
    launchFresh(gauge, 0);
    ASSERT_FALSE(HasFatalFailure()) << row;
    const LaunchValues launch = LaunchFrom(gauge);
    EXPECT_EQ(FrmBase->Budget, launch.budget) << row;
    EXPECT_EQ(FrmBase->HopCount, launch.hopCount) << row;
    EXPECT_EQ(FrmBase->HopUnit, launch.hopUnit) << row;
    expectTicks(ModelHop(gauge, px(FrmBase->height()), kGround), row);
    EXPECT_EQ(jumperBottom(), kGround) << row;
  }
}

struct Slide {
  int gauge, r;
  const char* ends;  // "stop" or "miss"
  int endLeft;       // the jumper's left edge after the last slide tick, pixels
};

// Odd gauges leave an even budget at the landing, which meets twice the hop unit exactly.
const Slide kSlides[] = {
    {1, 119, "stop", 251},  {10, 119, "stop", 296}, {25, 119, "stop", 371},
    {36, 119, "stop", 426}, {37, 119, "miss", 428}, {13, 0, "miss", 309},
};

TEST_F(HopAndSlide, SlideSlowsDownByTheBudgetLeft) {
  for (const Slide& slide : kSlides) {
    const std::string row =
        "gauge " + std::to_string(slide.gauge) + ", r " + std::to_string(slide.r);
    launchFresh(slide.gauge, slide.r);
    ASSERT_FALSE(HasFatalFailure()) << row;
    const std::vector<Step> hop = ModelHop(slide.gauge, px(FrmBase->height()), kGround);
    tickUntilMode("play");
    ASSERT_EQ(Seen(), hop.back()) << row;
    const int missLine = 180 + slide.r + px(frmPow->width()) - 22;
    const std::vector<Step> expected =
        ModelSlide(hop.back(), LaunchFrom(slide.gauge).hopUnit, missLine);
    ASSERT_EQ(expected.back().mode, slide.ends) << row;
    ASSERT_EQ(expected.back().left, slide.endLeft) << row;
    expectTicks(expected, row);
  }
}

}  // namespace
