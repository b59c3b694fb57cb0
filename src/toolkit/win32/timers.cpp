// The toolkit's timers on Windows.
//
// SetTimer would round a 10 ms interval up to the system tick, about 15.6 ms, and play the game
// half again as slowly as designed. Instead every running timer is a periodic waitable timer of
// its own, high-resolution where Windows has them (Windows 10 1803 and later); elsewhere a plain
// one, with the system's timer resolution raised to 1 ms while any timer runs and given back
// when the program goes to sleep with none running. The program's message loops wait on these
// handles beside the message queue (MsgWaitForMultipleObjectsEx), so a tick runs as its interval
// runs out, to the millisecond. (Under Wine, whose server ends waits on whole milliseconds, a
// tick comes 0.2 to 0.7 ms after its interval has run out, on average.)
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
#include <vector>

#include "toolkit/backend.h"
#include "toolkit/win32/timer_service.h"
#include "toolkit/win32/timer_trace.h"

namespace tk::win32 {

namespace {

// Not yet named by every SDK's headers.
constexpr DWORD kHighResolutionTimer = 0x00000002;  // CREATE_WAITABLE_TIMER_HIGH_RESOLUTION

struct Running {
  Timer* timer;
  HANDLE handle;
  int intervalMs;
};

struct Timers {
  std::vector<Running> running;
  std::vector<HANDLE> spare;         // handles of stopped timers, stopped and unsignalled
  std::vector<const Timer*> firing;  // the handlers running now, innermost last
  bool coarse = false;               // no high-resolution timers: the 1 ms period is needed
  bool periodHeld = false;
};

// Never destroyed: forms held in the program's statics stop their timers as the process exits.
Timers& timers() {
  static auto* state = new Timers;
  return *state;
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
    if (HANDLE handle =
            CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS))
      return handle;
    t.coarse = true;
  }
  return CreateWaitableTimerW(nullptr, FALSE, nullptr);
}

// Cancelling leaves a signal that came before it; taking that signal here keeps a stopped or
// restarted timer from ticking early.
void disarm(HANDLE handle) {
  CancelWaitableTimer(handle);
  WaitForSingleObject(handle, 0);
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

void fire(Timer* timer) {
  const Running* running = find(timer);
  if (running == nullptr) return;
  traceTimerTick(running->intervalMs);
  auto& firing = timers().firing;
  firing.push_back(timer);
  struct Done {
    ~Done() { timers().firing.pop_back(); }
  } done;
  timer->fire();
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
    const WaitSet set = waitSet();
    if (set.count == 0) {
      releasePeriod();
      return getMessage(message);
    }
    const DWORD woke = MsgWaitForMultipleObjectsEx(set.count, set.handles, INFINITE, QS_ALLINPUT,
                                                   MWMO_INPUTAVAILABLE);
    if (woke < WAIT_OBJECT_0 + set.count) {
      fire(set.timers[woke - WAIT_OBJECT_0]);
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
    if (WaitForSingleObject(running->handle, 0) == WAIT_OBJECT_0) fire(timer);
  }
}

}  // namespace tk::win32

namespace tk::backend {

void startTimer(Timer& timer, int intervalMs) {
  using namespace win32;
  Running* running = find(&timer);
  if (running != nullptr) {
    disarm(running->handle);
  } else {
    timers().running.push_back({&timer, newHandle(), intervalMs});
    running = &timers().running.back();
  }
  running->intervalMs = intervalMs;
  holdPeriod();
  LARGE_INTEGER due;
  due.QuadPart = -10000LL * intervalMs;  // relative, in 100 ns units
  SetWaitableTimer(running->handle, &due, intervalMs, nullptr, nullptr, FALSE);
  traceTimerStart(intervalMs);
}

void stopTimer(Timer& timer) {
  using namespace win32;
  Running* running = find(&timer);
  if (running == nullptr) return;
  disarm(running->handle);
  timers().spare.push_back(running->handle);
  std::erase_if(timers().running, [&](const Running& r) { return r.timer == &timer; });
}

}  // namespace tk::backend
