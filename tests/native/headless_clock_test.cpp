// The virtual clock and the message loop: timers restart one interval after a tick, a tick
// never runs inside itself, and input waits while the program sleeps.
#include <vector>

#include "headless_test_forms.h"
#include "toolkit/app.h"
#include "toolkit/timer.h"

namespace {

using namespace headless_test;

class Ticking : public PlainForm {
 public:
  Ticking() : PlainForm(designAt("Ticking", 0, 0, 50, 50)) {
    text.setBounds(0, 0, 50 * kTwips, 50 * kTwips);
    text.onMouseDown = [this](tk::MouseButton) { presses.push_back(hl::now()); };
  }
  tk::Timer timer{*this, 10, false};
  tk::Timer other{*this, 25, false};
  tk::Label text{*this, "text"};
  std::vector<std::int64_t> ticks;
  std::vector<std::int64_t> presses;
};

using HeadlessClock = DesktopTest;

TEST_F(HeadlessClock, ATimerTicksEveryIntervalFromItsStart) {
  Ticking& form = load<Ticking>();
  hl::advance(5);
  form.timer.onTimer = [&] { form.ticks.push_back(hl::now()); };
  form.timer.setEnabled(true);
  EXPECT_EQ(hl::nextTick(form.timer), 15);
  hl::advance(40);
  EXPECT_EQ(form.ticks, (std::vector<std::int64_t>{15, 25, 35, 45}));
  form.timer.setEnabled(false);
  EXPECT_EQ(hl::nextTick(form.timer), std::nullopt);
  hl::advance(100);
  EXPECT_EQ(form.ticks.size(), 4u);
}

TEST_F(HeadlessClock, TheNextTickFollowsTheRestart) {
  struct Case {
    const char* name;
    bool restart;  // the tick stops the timer and starts it again at its end
    int interval;  // set during the tick when restarting
    std::vector<std::int64_t> ticks;
  };
  // Each tick sleeps 25 ms. Left running, a timer that fell behind ticks once at once.
  const Case cases[] = {
      {"left running", false, 10, {10, 35, 60, 85}},
      {"restarted", true, 10, {10, 45, 80}},
      {"restarted slower", true, 40, {10, 75}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hl::reset();
    Ticking& form = load<Ticking>();
    form.timer.onTimer = [&] {
      form.ticks.push_back(hl::now());
      if (c.restart) {
        form.timer.setEnabled(false);
        form.timer.setInterval(c.interval);
      }
      Sleep(25);
      if (c.restart) form.timer.setEnabled(true);
    };
    form.timer.setEnabled(true);
    hl::advance(100);
    EXPECT_EQ(form.ticks, c.ticks);
  }
}

TEST_F(HeadlessClock, ATickNeverRunsInsideItself) {
  Ticking& form = load<Ticking>();
  int depth = 0, deepest = 0;
  form.timer.onTimer = [&] {
    ++depth;
    deepest = std::max(deepest, depth);
    form.ticks.push_back(hl::now());
    Sleep(30);
    tk::doEvents();  // the timer is overdue, but it is this very tick
    --depth;
  };
  std::vector<std::int64_t> others;
  form.other.onTimer = [&] { others.push_back(hl::now()); };
  form.timer.setEnabled(true);
  form.other.setEnabled(true);
  hl::advance(50);
  EXPECT_EQ(deepest, 1);
  // The other timer's tick came inside the first tick's DoEvents.
  EXPECT_EQ(others.front(), 40);
  EXPECT_EQ(form.ticks, (std::vector<std::int64_t>{10, 40}));
}

TEST_F(HeadlessClock, InputWaitsWhileTheProgramSleeps) {
  Ticking& form = load<Ticking>();
  form.show();
  std::vector<std::string> events;
  form.text.onMouseDown = [&](tk::MouseButton) {
    events.push_back("press at " + std::to_string(hl::now()));
  };
  form.timer.onTimer = [&] {
    form.timer.setEnabled(false);
    events.push_back("sleep at " + std::to_string(hl::now()));
    Sleep(1000);
    events.push_back("woke at " + std::to_string(hl::now()));
  };
  form.timer.setEnabled(true);
  hl::pressAt(500, 10, 10);
  hl::pressAt(600, 20, 20);
  hl::advance(2000);
  EXPECT_EQ(events, (std::vector<std::string>{"sleep at 10", "woke at 1010", "press at 1010",
                                              "press at 1010"}));
  EXPECT_EQ(hl::sleptMs(), 1000);
  EXPECT_EQ(hl::now(), 2000);
}

TEST_F(HeadlessClock, DoEventsHandlesWhatIsWaitingOnceWithoutMovingTheClock) {
  Ticking& form = load<Ticking>();
  form.show();
  std::vector<std::string> events;
  form.text.onMouseDown = [&](tk::MouseButton) {
    events.push_back("press");
    hl::press(1, 1);  // a press made meanwhile waits for the next call
  };
  form.other.onTimer = [&] { events.push_back("tick"); };
  form.other.setEnabled(true);
  Sleep(25);
  hl::press(5, 5);
  tk::doEvents();
  // Input goes before a tick that is due at the same time.
  EXPECT_EQ(events, (std::vector<std::string>{"press", "tick"}));
  EXPECT_EQ(hl::now(), 25);
  tk::doEvents();
  EXPECT_EQ(events.size(), 3u);
}

TEST_F(HeadlessClock, RunUntilStopsWhenTheConditionHolds) {
  Ticking& form = load<Ticking>();
  form.timer.onTimer = [&] { form.ticks.push_back(hl::now()); };
  form.timer.setEnabled(true);
  EXPECT_TRUE(hl::runUntil([&] { return form.ticks.size() == 3; }, 1000));
  EXPECT_EQ(hl::now(), 30);
  EXPECT_FALSE(hl::runUntil([&] { return form.ticks.size() == 100; }, 50));
  EXPECT_EQ(hl::now(), 80);
}

TEST_F(HeadlessClock, ShortIntervalsAreRaisedToTheSystemMinimum) {
  Ticking& form = load<Ticking>();
  form.timer.setInterval(1);
  form.timer.setEnabled(true);
  EXPECT_EQ(hl::nextTick(form.timer), 10);
}

TEST_F(HeadlessClock, RandomNumbersAreScriptedThenRepeatable) {
  hl::scriptRandom({0.5f, 0.25f});
  EXPECT_EQ(tk::rnd(), 0.5f);
  EXPECT_EQ(tk::rnd(), 0.25f);
  std::vector<float> first;
  for (int i = 0; i < 1000; ++i) first.push_back(tk::rnd());
  for (float u : first) ASSERT_TRUE(u >= 0.0f && u < 1.0f) << u;
  hl::reset();
  std::vector<float> again;
  for (int i = 0; i < 1000; ++i) again.push_back(tk::rnd());
  EXPECT_EQ(first, again);
  tk::randomize();
  EXPECT_NE(tk::rnd(), again.front());
}

}  // namespace
