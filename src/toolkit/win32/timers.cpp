// The toolkit's timers on Windows.
//
// SetTimer would round a 10 ms interval up to the system tick, about 15.6 ms, and play the game
// half again as slowly as designed. Instead every running timer is a waitable timer of its own,
// high-resolution where Windows has them (Windows 10 1803 and later); elsewhere a plain one,
// with the system's timer resolution raised to 1 ms while any timer runs and given back when the
// program goes to sleep with none running. The program's message loops wait on these handles
// beside the message queue (MsgWaitForMultipleObjectsEx), so a tick runs as its interval runs
// out.
//
// The timers are manual-reset and armed for one interval at a time: arming resets the signal, so
// starting or restarting a timer is one call, and stopping one costs nothing (its handle is
// simply no longer waited on; a signal it gives later is reset when the handle is armed again).
// A timer left running by its handler is armed again for the next point of its interval's grid.
//
// A wait ends a little after its time: under Wine, whose server ends waits on whole
// milliseconds, 0.2 to 0.8 ms on average, longer for longer waits. The mean lateness of
// waits of about the same length is learned from the ticks, and the timer is armed that much (at
// most a millisecond, and never more than a quarter of the interval) before its time, so that the
// ticks come on time on average instead of always late.
//
// The rules are those of a system timer. Starting a timer, also one that runs, starts a fresh
// interval from now; stopping it drops a tick that was due and not yet run. A timer left running
// by its handler keeps its interval's grid, and intervals that run out before a tick is handled
// come as one tick. A tick never runs inside a tick of the same timer. Ticks run only from the
// program's own loops: the top-level loop, modal forms and doEvents (which runs the ticks due at
// the call, once each, as a DoEvents dispatches waiting WM_TIMER messages). The system's own
// loops, a popup menu's and a message box's, run none: a tick that falls due while one is open
// runs when it closes. The game disables its timer for the whole tick and while its menu is open,
// so none of this changes a tick of the game. A timer that is not running costs nothing: the
// program sleeps in GetMessageW.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/tick_trace.h"
#include "toolkit/win32/performance_clock.h"
#include "toolkit/win32/timer_service.h"
#include "toolkit/win32/window.h"

namespace tk::win32 {

namespace {

// Not yet named by every SDK's headers.
constexpr DWORD kManualReset = 0x00000001;          // CREATE_WAITABLE_TIMER_MANUAL_RESET
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

struct Running {
  Timer* timer;
  HANDLE handle;
  int intervalMs;
  long long dueUs;    // when the tick is due
  long long armedUs;  // when the handle was set to signal: dueUs less the lead
  unsigned starts;    // counts the starts, so that a restart by the handler can be told
};

// The mean lateness of the waits for the intervals of one octave (8 to 15 ms, 16 to 31 ms, and
// so on): a wait's lateness grows with its length, and a slide lengthens its interval a little
// on every tick.
struct Lateness {
  int octave;
  double meanUs;
};

struct Timers {
  std::vector<Running> running;
  std::vector<HANDLE> spare;         // handles of stopped timers, waited on by nobody
  std::vector<const Timer*> firing;  // the handlers running now, innermost last
  std::vector<Lateness> lateness;
  unsigned starts = 0;
  bool coarse = false;  // no high-resolution timers: the 1 ms period is needed
  bool periodHeld = false;
};

// Never destroyed: forms held in the program's statics stop their timers as the process exits.
Timers& timers() {
  static auto* state = new Timers;
  return *state;
}

double& meanLatenessUs(int intervalMs) {
  int octave = 0;
  while (intervalMs > 1) {
    intervalMs >>= 1;
    ++octave;
  }
  auto& all = timers().lateness;
  for (Lateness& l : all)
    if (l.octave == octave) return l.meanUs;
  // An octave not waited for yet starts from the nearest one that has been: closer to the
  // truth than no lateness at all, and a slide passes through a new octave in a few ticks.
  const auto nearest = std::min_element(all.begin(), all.end(), [&](const auto& a, const auto& b) {
    return std::abs(a.octave - octave) < std::abs(b.octave - octave);
  });
  all.push_back({octave, nearest == all.end() ? 0.0 : nearest->meanUs});
  return all.back().meanUs;
}

// How long before its time a wait for this interval is set to end.
long long leadUs(int intervalMs) {
  const double limit = std::min(1000.0, intervalMs * 250.0);
  return static_cast<long long>(std::clamp(meanLatenessUs(intervalMs), 0.0, limit));
}

void learnLateness(const Running& running, long long nowUs) {
  // One wait of eight counts: quick to learn, slow to be thrown by one late wake-up. A wait
  // more than an interval late says more about the machine's load than about its waits.
  const long long late = nowUs - running.armedUs;
  if (late < 0 || late > running.intervalMs * 1000LL) return;
  double& mean = meanLatenessUs(running.intervalMs);
  mean += (static_cast<double>(late) - mean) / 8.0;
}

// timeBeginPeriod and timeEndPeriod, loaded only where the plain timers need them.
using PeriodCall = UINT(WINAPI*)(UINT);
struct PeriodCalls {
  PeriodCall begin = nullptr;
  PeriodCall end = nullptr;
};

const PeriodCalls& periodCalls() {
  static const PeriodCalls calls = [] {
    PeriodCalls found;
    if (HMODULE winmm = LoadLibraryW(L"winmm.dll")) {
      found.begin = reinterpret_cast<PeriodCall>(
          reinterpret_cast<void*>(GetProcAddress(winmm, "timeBeginPeriod")));
      found.end = reinterpret_cast<PeriodCall>(
          reinterpret_cast<void*>(GetProcAddress(winmm, "timeEndPeriod")));
    }
    return found;
  }();
  return calls;
}

void holdPeriod() {
  Timers& t = timers();
  if (!t.coarse || t.periodHeld || periodCalls().begin == nullptr) return;
  t.periodHeld = periodCalls().begin(1) == 0;  // TIMERR_NOERROR
}

void releasePeriod() {
  Timers& t = timers();
  if (!t.periodHeld) return;
  periodCalls().end(1);
  t.periodHeld = false;
}

HANDLE newHandle() {
  Timers& t = timers();
  if (!t.spare.empty()) {
    HANDLE handle = t.spare.back();
    t.spare.pop_back();
    return handle;
  }
  if (!t.coarse) {
    if (HANDLE handle = CreateWaitableTimerExW(
            nullptr, nullptr, kManualReset | kHighResolutionTimer, TIMER_ALL_ACCESS))
      return handle;
    t.coarse = true;
  }
  return CreateWaitableTimerW(nullptr, TRUE, nullptr);
}

// Sets the handle to signal the lead before dueUs; setting it takes back a signal not yet taken.
void arm(Running& running, long long nowUs) {
  running.armedUs = running.dueUs - leadUs(running.intervalMs);
  LARGE_INTEGER due;
  due.QuadPart = -10 * std::max(running.armedUs - nowUs, 0LL);  // relative, in 100 ns units
  SetWaitableTimer(running.handle, &due, 0, nullptr, nullptr, FALSE);
}

Running* find(const Timer* timer) {
  auto& running = timers().running;
  auto it = std::find_if(running.begin(), running.end(),
                         [&](const Running& r) { return r.timer == timer; });
  return it == running.end() ? nullptr : &*it;
}

bool isFiring(const Timer* timer) {
  const auto& firing = timers().firing;
  return std::find(firing.begin(), firing.end(), timer) != firing.end();
}

// The running timers that may tick now, as the wait functions take them.
struct WaitSet {
  HANDLE handles[MAXIMUM_WAIT_OBJECTS - 1];
  Timer* timers[MAXIMUM_WAIT_OBJECTS - 1];
  DWORD count = 0;
};

WaitSet waitSet() {
  WaitSet set;
  for (const Running& r : timers().running) {
    if (set.count == MAXIMUM_WAIT_OBJECTS - 1) break;
    if (isFiring(r.timer)) continue;
    set.handles[set.count] = r.handle;
    set.timers[set.count] = r.timer;
    ++set.count;
  }
  return set;
}

// Runs the tick of a timer whose handle has signalled; `waited` when a wait for it has just
// ended, which is what its lateness tells about.
void fire(Timer* timer, bool waited) {
  Running* running = find(timer);
  if (running == nullptr) return;
  if (waited) learnLateness(*running, nowMicroseconds());
  const unsigned starts = running->starts;
  traceTimerTick(running->intervalMs);
  auto& firing = timers().firing;
  firing.push_back(timer);
  {
    struct Done {
      ~Done() { timers().firing.pop_back(); }
    } done;
    timer->fire();
  }
  // Left running by its handler: the next point of the grid, the intervals that ran out
  // meanwhile coming as this one tick.
  running = find(timer);
  if (running == nullptr || running->starts != starts) return;
  const long long interval = running->intervalMs * 1000LL;
  const long long now = nowMicroseconds();
  running->dueUs += std::max((now - running->dueUs) / interval + 1, 1LL) * interval;
  arm(*running, now);
}

}  // namespace

namespace {

bool getMessage(MSG& message) {
  if (GetMessageW(&message, nullptr, 0, 0) < 0) {
    message = MSG{};
    message.message = WM_QUIT;
    message.wParam = 1;
  }
  return true;
}

}  // namespace

bool nextMessageOrTick(MSG& message) {
  for (;;) {
    applyPendingWindowChanges();
    flushTimerTrace();
    const WaitSet set = waitSet();
    if (set.count == 0) {
      releasePeriod();
      return getMessage(message);
    }
    const DWORD woke = MsgWaitForMultipleObjectsEx(set.count, set.handles, INFINITE, QS_ALLINPUT,
                                                   MWMO_INPUTAVAILABLE);
    if (woke < WAIT_OBJECT_0 + set.count) {
      fire(set.timers[woke - WAIT_OBJECT_0], true);
      return false;
    }
    if (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return true;
    // A wait that fails would fail again at once: the loop goes on with the messages alone.
    if (woke == WAIT_FAILED) return getMessage(message);
  }
}

void runDueTicks() {
  std::vector<Timer*> candidates;
  {
    const WaitSet set = waitSet();
    candidates.assign(set.timers, set.timers + set.count);
  }
  // A handler may stop or start other timers: each candidate is looked up afresh.
  for (Timer* timer : candidates) {
    const Running* running = find(timer);
    if (running == nullptr || isFiring(timer)) continue;
    if (WaitForSingleObject(running->handle, 0) == WAIT_OBJECT_0) fire(timer, false);
  }
}

}  // namespace tk::win32

namespace tk::backend {

void startTimer(Timer& timer, int intervalMs) {
  using namespace win32;
  Running* running = find(&timer);
  if (running == nullptr) {
    timers().running.push_back({&timer, newHandle(), intervalMs, 0, 0, 0});
    running = &timers().running.back();
  }
  running->intervalMs = intervalMs;
  running->starts = ++timers().starts;
  holdPeriod();
  const long long now = nowMicroseconds();
  running->dueUs = now + intervalMs * 1000LL;
  arm(*running, now);
  traceTimerStart(intervalMs);
}

void stopTimer(Timer& timer) {
  using namespace win32;
  Running* running = find(&timer);
  if (running == nullptr) return;
  timers().spare.push_back(running->handle);
  std::erase_if(timers().running, [&](const Running& r) { return r.timer == &timer; });
}

}  // namespace tk::backend
