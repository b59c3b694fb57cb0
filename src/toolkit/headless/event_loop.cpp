/*
 * Plays timer ticks and queued presses against a virtual clock that moves on only through
 * dispatching, waiting and Sleep. The functions share one Loop record: queuePress and startTimer
 * fill its lists, earliest picks what comes next, and dispatch hands it to dispatchPress or fire.
 * runLoop repeats this up to a time limit. Handlers may enter it again, so entries are copied or
 * looked up afresh around a handler call. start, advance, runUntil and runMessageLoop go through
 * guardTop, where the ProcessEnded thrown by endProcess stops at the outermost level.
 */
#include "toolkit/headless/event_loop.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/backend.h"
#include "toolkit/forms_internal.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/screen_change.h"
#include "toolkit/timer.h"

namespace hl::detail {

namespace {

struct Scheduled {
  tk::Timer* timer = nullptr;
  std::int64_t due = 0;
  std::int64_t firstDue = 0;  // the interval's grid: firstDue + k * interval
  int interval = 0;
  std::uint64_t generation = 0;  // changes whenever the timer is started afresh
  std::uint64_t order = 0;       // ties between equal times go by this
};

struct Loop {
  std::int64_t clock = 0;
  std::int64_t slept = 0;
  // Presses and ticks draw from this one counter, so an order number also identifies a single
  // entry.
  std::uint64_t nextOrder = 0;
  std::uint64_t nextGeneration = 0;
  std::vector<Scheduled> timers;
  // Timers whose handlers are on the stack now; nested loops can put several different ones here.
  std::vector<tk::Timer*> firing;
  std::vector<Press> presses;
  Press lastPress;
  int frames = 0;
  int openMenus = 0;
  bool ended = false;
  ProcessEnd end;
};

// Never destroyed: forms held in the program's statics unhook their windows, regions and
// timers from it while the process exits.
Loop& loop() {
  static auto* state = new Loop;
  return *state;
}

// What comes next: a press (input goes before a tick at the same time) or a tick.
struct Next {
  enum class Kind { Nothing, Press, Tick } kind = Kind::Nothing;
  std::int64_t time = 0;
  std::uint64_t order = 0;
};

bool isFiring(const tk::Timer* timer) {
  return std::find(loop().firing.begin(), loop().firing.end(), timer) != loop().firing.end();
}

Scheduled* scheduled(const tk::Timer* timer) {
  for (Scheduled& s : loop().timers)
    if (s.timer == timer) return &s;
  return nullptr;
}

// Entries due after `limit` are left out, as are timers whose handler is still running. Overdue
// entries keep their original time and so come first.
Next earliest(std::int64_t limit) {
  Next next;
  for (const Press& p : loop().presses) {
    if (p.time > limit) continue;
    if (next.kind == Next::Kind::Nothing ||
        std::tie(p.time, p.order) < std::tie(next.time, next.order))
      next = {Next::Kind::Press, p.time, p.order};
  }
  for (const Scheduled& s : loop().timers) {
    if (s.due > limit || isFiring(s.timer)) continue;
    // On equal times a tick can only displace another tick, which is what lets a press go first.
    const bool earlier =
        next.kind == Next::Kind::Nothing || s.due < next.time ||
        (s.due == next.time && next.kind == Next::Kind::Tick && s.order < next.order);
    if (earlier) next = {Next::Kind::Tick, s.due, s.order};
  }
  return next;
}

void dispatchPress(std::uint64_t order) {
  auto& presses = loop().presses;
  auto it = std::find_if(presses.begin(), presses.end(),
                         [&](const Press& p) { return p.order == order; });
  if (it == presses.end()) return;
  // Copied and removed before delivery, because a handler may run a nested loop that would
  // otherwise deliver the same press again, or queue presses and so move the vector's contents.
  const Press press = *it;
  presses.erase(it);
  if (std::tie(press.time, press.order) >= std::tie(loop().lastPress.time, loop().lastPress.order))
    loop().lastPress = press;
  deliverPress(press);
}

// A tick never runs inside a tick of the same timer. A timer left running keeps its interval's
// grid, as a periodic system timer does: the intervals that run out before a tick is handled or
// while it runs come as one tick, at once, and never as several.
void fire(tk::Timer* timer) {
  Scheduled* entry = scheduled(timer);
  if (entry == nullptr || isFiring(timer)) return;
  // A copy, since the handler may start or stop timers and leave `entry` dangling.
  const Scheduled before = *entry;
  // The latest grid point reached by now. With firstDue 100, interval 100 and the clock at 350
  // this is 100 + 2 * 100 = 300, so the next tick is due at 400. If the handler sleeps until 620,
  // the tick is due at 620 instead, and the one after that returns to the grid at 700.
  const std::int64_t handled =
      before.firstDue + (loop().clock - before.firstDue) / before.interval * before.interval;
  struct Firing {
    explicit Firing(tk::Timer* t) : timer(t) { loop().firing.push_back(t); }
    ~Firing() { std::erase(loop().firing, timer); }
    tk::Timer* timer;
  } firing(timer);
  timer->fire();
  Scheduled* after = scheduled(timer);
  // A timer stopped by its handler has no entry, and one started afresh has a new generation and
  // already its own due time; neither may be overwritten.
  if (after != nullptr && after->generation == before.generation) {
    after->due = std::max(handled + before.interval, loop().clock);
    after->order = ++loop().nextOrder;
  }
}

void dispatch(const Next& next) {
  // An overdue entry must not turn the clock back.
  loop().clock = std::max(loop().clock, next.time);
  ProgramFrame frame;
  if (next.kind == Next::Kind::Press) {
    dispatchPress(next.order);
  } else {
    tk::Timer* timer = nullptr;
    for (const Scheduled& s : loop().timers)
      if (s.order == next.order) timer = s.timer;
    if (timer != nullptr) fire(timer);
  }
}

// Runs the loop as the test's own call: the end of the process stops here, and only here.
bool guardTop(const std::function<void()>& body) {
  // Read before the body runs; a nested call passes ProcessEnded on, so that the program's frames
  // in between unwind too.
  const bool top = loop().frames == 0;
  if (loop().ended) return false;
  try {
    body();
  } catch (const ProcessEnded&) {
    if (!top) throw;
  }
  if (top) tk::detail::collectGarbage();
  return !loop().ended;
}

}  // namespace

ProgramFrame::ProgramFrame() {
  ++loop().frames;
}
ProgramFrame::~ProgramFrame() {
  --loop().frames;
}
bool ProgramFrame::outermost() {
  return loop().frames == 0;
}

MenuLoop::MenuLoop() {
  ++loop().openMenus;
}
MenuLoop::~MenuLoop() {
  --loop().openMenus;
}

bool callProgram(const std::function<void()>& body) {
  return guardTop([&] {
    ProgramFrame frame;
    body();
  });
}

bool runLoop(std::int64_t end, const std::function<bool()>& until) {
  while (loop().openMenus == 0) {
    if (tk::detail::screenChangePending()) {
      {
        ProgramFrame frame;
        tk::detail::deliverScreenChange();
      }
      // Freed between dispatches only when no program frame is left, as a handler further up the
      // stack may still be using an unloaded form.
      if (ProgramFrame::outermost()) tk::detail::collectGarbage();
      if (until && until()) return true;
      continue;
    }
    const Next next = earliest(end);
    if (next.kind == Next::Kind::Nothing) break;
    dispatch(next);
    if (ProgramFrame::outermost()) tk::detail::collectGarbage();
    if (until && until()) return true;
  }
  // Reached when nothing more is due by `end` or a menu is open: the waiting time passes all the
  // same. When `until` ends the loop early, the clock stays at the last dispatch.
  loop().clock = std::max(loop().clock, end);
  return until && until();
}

void queuePress(std::int64_t time, POINT at, tk::MouseButton button) {
  if (loop().ended) return;
  loop().presses.push_back({time, ++loop().nextOrder, at, button});
}

POINT cursorPosition() {
  Press latest = loop().lastPress;
  // A press that is due but not yet delivered already counts, for example after a Sleep past its
  // time.
  for (const Press& p : loop().presses)
    if (p.time <= loop().clock && std::tie(p.time, p.order) > std::tie(latest.time, latest.order))
      latest = p;
  return latest.at;
}

void stopEverything() {
  loop().timers.clear();
  loop().presses.clear();
}

void markEnded(int exitCode) {
  loop().ended = true;
  loop().end = {exitCode, loop().clock};
}

void resetEventLoop() {
  // Also zeroes the frame and menu counts, so no ProgramFrame or MenuLoop may be alive here: its
  // destructor would take the count below zero.
  loop() = Loop();
}

}  // namespace hl::detail

namespace hl {

using detail::loop;

std::int64_t now() {
  return loop().clock;
}
std::int64_t sleptMs() {
  return loop().slept;
}
bool ended() {
  return loop().ended;
}
const ProcessEnd& processEnd() {
  return loop().end;
}

bool start(const std::function<void()>& entry) {
  return detail::callProgram(entry);
}

void advance(std::int64_t ms) {
  // A negative time counts as 0, which still dispatches whatever is due now.
  const std::int64_t end = loop().clock + std::max<std::int64_t>(ms, 0);
  detail::guardTop([&] { detail::runLoop(end, {}); });
}

bool runUntil(const std::function<bool()>& condition, std::int64_t maxMs) {
  const std::int64_t end = loop().clock + std::max<std::int64_t>(maxMs, 0);
  if (condition()) return true;
  bool held = false;
  detail::guardTop([&] { held = detail::runLoop(end, condition); });
  // Asked again because `held` stays false when the end of the process cuts the loop short.
  return held || condition();
}

std::optional<std::int64_t> nextTick(const tk::Timer& timer) {
  const detail::Scheduled* s = detail::scheduled(&timer);
  if (s == nullptr) return std::nullopt;
  // May lie behind the clock when the tick is overdue.
  return s->due;
}

}  // namespace hl

namespace tk {

// Handles what is due without moving the clock itself.
void doEvents() {
  using namespace hl::detail;
  if (loop().openMenus > 0 || loop().ended) return;
  ProgramFrame frame;
  tk::detail::deliverScreenChange();
  // What is waiting now is handled once; what its handlers cause waits for the next call.
  struct Waiting {
    std::int64_t time;
    int kind;  // 0 press, 1 tick
    std::uint64_t order;
    tk::Timer* timer;
    std::uint64_t generation;
  };
  std::vector<Waiting> waiting;
  for (const Press& p : loop().presses)
    if (p.time <= loop().clock) waiting.push_back({p.time, 0, p.order, nullptr, 0});
  for (const Scheduled& s : loop().timers)
    if (s.due <= loop().clock && !isFiring(s.timer))
      waiting.push_back({s.due, 1, s.order, s.timer, s.generation});
  std::sort(waiting.begin(), waiting.end(), [](const Waiting& a, const Waiting& b) {
    return std::tie(a.time, a.kind, a.order) < std::tie(b.time, b.kind, b.order);
  });
  for (const Waiting& w : waiting) {
    if (loop().openMenus > 0) return;
    if (w.kind == 0) {
      dispatchPress(w.order);
    } else {
      const Scheduled* s = scheduled(w.timer);
      // An earlier handler may have stopped the timer, restarted it or let it tick in a nested
      // loop; then this entry is stale. dispatchPress likewise ignores a press that is already
      // gone.
      if (s != nullptr && s->generation == w.generation && s->due <= loop().clock) fire(w.timer);
    }
  }
}

int runMessageLoop() {
  using namespace hl::detail;
  guardTop([] {
    while (true) {
      const Next next = earliest(std::numeric_limits<std::int64_t>::max());
      if (next.kind == Next::Kind::Nothing || loop().openMenus > 0) break;
      // Goes only as far as the next entry, because runLoop sets the clock to its limit; passing
      // the maximum would push the clock there.
      runLoop(next.time, {});
    }
  });
  return loop().end.exitCode;
}

[[noreturn]] void endProcess(int exitCode) {
  using namespace hl::detail;
  if (!loop().ended) {
    // Marked first, so that startTimer and queuePress do nothing while the forms are discarded. A
    // repeated call goes straight to the throw and keeps the first exit code.
    markEnded(exitCode);
    stopEverything();
    tk::detail::discardAllForms();
    stopEverything();
  }
  throw ProcessEnded{};
}

}  // namespace tk

namespace tk::backend {

// Like SetTimer, intervals below 10 ms are raised to 10 ms.
void startTimer(Timer& timer, int intervalMs) {
  using namespace hl::detail;
  if (loop().ended) return;
  const int interval = std::max(intervalMs, 10);
  Scheduled* s = scheduled(&timer);
  if (s == nullptr) {
    loop().timers.push_back({});
    s = &loop().timers.back();
    s->timer = &timer;
  }
  // Starting a running timer again begins a new grid from now: at clock 50 an interval of 3
  // becomes 10 and the first tick is due at 60.
  s->due = loop().clock + interval;
  s->firstDue = s->due;
  s->interval = interval;
  s->generation = ++loop().nextGeneration;
  s->order = ++loop().nextOrder;
}

void stopTimer(Timer& timer) {
  std::erase_if(hl::detail::loop().timers,
                [&](const hl::detail::Scheduled& s) { return s.timer == &timer; });
}

}  // namespace tk::backend

void Sleep(DWORD milliseconds) {
  // Nothing is dispatched while sleeping; ticks and presses that fall due wait for the next loop
  // or doEvents.
  hl::detail::loop().clock += milliseconds;
  hl::detail::loop().slept += milliseconds;
}
