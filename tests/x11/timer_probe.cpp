// The X11 toolkit's timers checked on a real X display: each check prints "ok NAME" or
// "FAIL NAME: what was seen", the last line is "done", and the exit status counts the failures.
// Times are far apart (a tick due or not due by a hundred milliseconds or more), so that a
// loaded machine cannot turn a right answer into a wrong one.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "toolkit/app.h"
#include "toolkit/form.h"
#include "toolkit/timer.h"
#include "winapi.h"

namespace {

int failures = 0;

void report(const char* name, bool passed, const std::string& seen) {
  if (passed)
    std::printf("ok %s\n", name);
  else
    std::printf("FAIL %s: %s\n", name, seen.c_str());
  failures += passed ? 0 : 1;
  std::fflush(stdout);
}

// A shown form with one timer whose ticks are counted, and how deep they nest.
struct Probe {
  tk::Form form{tk::FormDesign{.name = "probe", .width = 480, .height = 480}};
  tk::Timer timer{form, 1000, false};
  int ticks = 0, depth = 0, deepest = 0;
  std::function<void()> onTick;

  Probe() {
    form.show();
    timer.onTimer = [this] {
      ++ticks;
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

// The program's own loop, run until `done` or the deadline.
bool pumpUntil(const std::function<bool()>& done, int deadlineMs) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadlineMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    tk::doEvents();
    Sleep(1);
  }
  return true;
}

std::string count(const char* what, int n) {
  return std::string(what) + " " + std::to_string(n);
}

void restartTakesBackADueTick() {
  Probe p;
  p.start(150);
  Sleep(400);  // due, not yet run
  p.timer.setEnabled(false);
  p.timer.setEnabled(true);
  tk::doEvents();
  report("restart-takes-back-a-due-tick", p.ticks == 0, count("ticks at once:", p.ticks));
  const auto restarted = std::chrono::steady_clock::now();
  const bool came = pumpUntil([&] { return p.ticks == 1; }, 3000);
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::steady_clock::now() - restarted)
                          .count();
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
  pumpUntil([] { return false; }, 300);
  report("stop-drops-a-due-tick", p.ticks == 0, count("ticks:", p.ticks));
}

void stoppedTimerReusedCleanly() {
  // The first timer's descriptor, expired and never read, goes to the next timer started.
  Probe first;
  first.start(50);
  Sleep(250);
  first.timer.setEnabled(false);
  Probe second;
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
  const bool next = pumpUntil([&] { return p.ticks == 3; }, 3000);
  report("left-running-keeps-ticking", next, count("ticks:", p.ticks));
}

void noTickInsideItsOwnTick() {
  Probe p;
  p.onTick = [&] {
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
  const auto slept = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - before)
                         .count();
  report("sleep-blocks-and-runs-no-tick", slept >= 300 && p.ticks == 0,
         count("ms slept:", static_cast<int>(slept)) + ", " + count("ticks:", p.ticks));
}

}  // namespace

int main() {
  restartTakesBackADueTick();
  stopDropsADueTick();
  stoppedTimerReusedCleanly();
  leftRunningTicksOnceForManyIntervals();
  noTickInsideItsOwnTick();
  sleepBlocks();
  std::printf("done\n");
  return failures;
}
