/*
 * Checks when timer ticks are delivered, merged or dropped, using real waits measured on the
 * steady clock. A check builds its own Probe, lets an interval run out during Sleep, then pumps
 * events through tk::doEvents or pumpUntil and compares the tick count. Results go through report,
 * which adds failures to one shared counter, so a failed check does not stop those after it.
 */
#include "timer_checks.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "toolkit/app.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"
#include "winapi.h"

namespace probe {

namespace {

int failed = 0;

// A form with one timer whose ticks are counted, and how deep they nest; the handler may do more.
struct Probe {
  tk::Form form{tk::FormDesign{.name = "probe", .width = 32 * 15, .height = 32 * 15}};
  // Must stay declared after form: members are initialised in declaration order, and this one is
  // built from form.
  tk::Timer timer{form, 1000, false};
  int ticks = 0, depth = 0, deepest = 0;
  std::function<void()> onTick;

  Probe() {
    timer.onTimer = [this] {
      ++ticks;
      // depth goes up before onTick and down after it, so a tick arriving inside the handler would
      // leave deepest at 2.
      deepest = std::max(deepest, ++depth);
      if (onTick) onTick();
      --depth;
    };
  }
  void start(int intervalMs) {
    timer.setInterval(intervalMs);
    timer.setEnabled(true);
  }
};

long long millisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

void restartTakesBackADueTick() {
  Probe p;
  p.start(150);
  Sleep(400);  // due, not yet run
  p.timer.setEnabled(false);
  // The fresh interval runs from the restart itself, not from the look at it below.
  const auto restarted = std::chrono::steady_clock::now();
  p.timer.setEnabled(true);
  tk::doEvents();
  report("restart-takes-back-a-due-tick", p.ticks == 0, count("ticks at once:", p.ticks));
  const bool came = pumpUntil([&] { return p.ticks == 1; }, 3000);
  const long long waited = millisecondsSince(restarted);
  // The elapsed time is cut to whole milliseconds, so the bound sits one below the 150 ms
  // interval.
  report(
      "restart-ticks-after-a-fresh-interval", came && waited >= 149,
      count("ticks:", p.ticks) + ", " + count("ms after the restart:", static_cast<int>(waited)));
}

void stopDropsADueTick() {
  Probe p;
  p.start(100);
  Sleep(300);
  p.timer.setEnabled(false);
  tk::doEvents();
  // The condition is never true, so this pumps for the full 300 ms, time enough for a stopped 100
  // ms timer to show itself.
  pumpUntil([] { return false; }, 300);
  report("stop-drops-a-due-tick", p.ticks == 0, count("ticks:", p.ticks));
}

void stoppedTimerReusedCleanly() {
  // The first timer's handle or descriptor, expired and never read, goes to the next timer.
  Probe first;
  first.start(50);
  Sleep(250);
  first.timer.setEnabled(false);
  Probe second;
  // At 2000 ms this timer cannot be due within the 200 ms pumped below, so a tick there would be
  // left over from the first.
  second.start(2000);
  tk::doEvents();
  pumpUntil([] { return false; }, 200);
  report("a-reused-timer-keeps-no-old-tick", second.ticks == 0 && first.ticks == 0,
         count("second timer's ticks:", second.ticks));
}

void leftRunningTicksOnceForManyIntervals() {
  Probe p;
  p.start(100);
  Sleep(450);  // four intervals run out
  tk::doEvents();
  const int once = p.ticks;
  tk::doEvents();
  report(
      "intervals-run-out-come-as-one-tick", once == 1 && p.ticks == 1,
      count("ticks after the first doEvents:", once) + ", " + count("after the second:", p.ticks));
  // Tested after each doEvents, so ticks must pass through exactly 3; a jump from 2 to 4 would
  // time out.
  const bool next = pumpUntil([&] { return p.ticks == 3; }, 3000);
  report("left-running-keeps-ticking", next, count("ticks:", p.ticks));
}

void noTickInsideItsOwnTick() {
  Probe p;
  p.onTick = [&] {
    // Only the first tick waits and pumps; later ones just count.
    if (p.ticks > 1) return;
    Sleep(300);  // its next interval runs out inside the handler
    tk::doEvents();
  };
  p.start(100);
  pumpUntil([&] { return p.ticks >= 2; }, 3000);
  report("no-tick-inside-its-own-tick", p.deepest == 1 && p.ticks >= 2,
         count("deepest nesting:", p.deepest) + ", " + count("ticks:", p.ticks));
}

void sleepBlocks() {
  Probe p;
  p.start(50);
  const auto before = std::chrono::steady_clock::now();
  Sleep(300);
  const long long slept = millisecondsSince(before);
  report("sleep-blocks-and-runs-no-tick", slept >= 300 && p.ticks == 0,
         count("ms slept:", static_cast<int>(slept)) + ", " + count("ticks:", p.ticks));
}

}  // namespace

void report(const char* name, bool passed, const std::string& seen) {
  if (passed)
    std::printf("ok %s\n", name);
  else
    std::printf("FAIL %s: %s\n", name, seen.c_str());
  failed += passed ? 0 : 1;
  std::fflush(stdout);
}

int failures() {
  return failed;
}

std::string count(const char* what, int n) {
  return std::string(what) + " " + std::to_string(n);
}

// Tests done before the deadline, so a condition already met succeeds even with a deadline of 0. A
// slow handler can overrun the deadline, which is looked at only between rounds.
bool pumpUntil(const std::function<bool()>& done, int deadlineMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    tk::doEvents();
    Sleep(1);
  }
  return true;
}

void checkTimerRules() {
  restartTakesBackADueTick();
  stopDropsADueTick();
  stoppedTimerReusedCleanly();
  leftRunningTicksOnceForManyIntervals();
  noTickInsideItsOwnTick();
  sleepBlocks();
}

}  // namespace probe
