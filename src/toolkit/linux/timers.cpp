// The toolkit's timers on Linux, for both of its desktops.
//
// The rules are those of the Windows backend's timers. Starting a timer, also one that runs,
// starts a fresh interval from now; stopping it drops a tick that was due and not yet run. A
// timer left running by its handler keeps its interval's grid, and intervals that run out before
// a tick is handled come as one tick. A tick never runs inside a tick of the same timer. Ticks
// run only from the program's own loops: the top-level loop, modal forms and doEvents (which
// runs the ticks due at the call, once each); a popup menu's and a message box's loops run none.
// A timer that is not running costs nothing: with none running the program sleeps in poll
// without a timeout.
#include "toolkit/linux/timers.h"

#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>

#include "toolkit/backend.h"
#include "toolkit/linux/give_up.h"
#include "toolkit/tick_trace.h"

namespace tk::os {

namespace {

struct Running {
  Timer* timer;
  int fd;
  int intervalMs;
  std::int64_t dueNs;  // CLOCK_MONOTONIC
  unsigned starts;     // counts the starts, so that a restart by the handler can be told
};

struct Timers {
  std::vector<Running> running;
  std::vector<int> spare;            // descriptors of stopped timers, polled by nobody
  std::vector<const Timer*> firing;  // the handlers running now, innermost last
  unsigned starts = 0;
};

// Never destroyed: forms held in the program's statics stop their timers as the process exits.
Timers& timers() {
  static auto* state = new Timers;
  return *state;
}

std::int64_t nowNs() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// Setting the time also forgets an expiry not yet read.
void arm(int fd, std::int64_t dueNs) {
  itimerspec spec{};
  spec.it_value.tv_sec = static_cast<time_t>(dueNs / 1000000000);
  spec.it_value.tv_nsec = static_cast<long>(dueNs % 1000000000);
  timerfd_settime(fd, TFD_TIMER_ABSTIME, &spec, nullptr);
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

void fire(Timer* timer) {
  Running* running = find(timer);
  if (running == nullptr || isFiring(timer)) return;
  std::uint64_t expiries = 0;
  (void)!read(running->fd, &expiries, sizeof expiries);
  const unsigned starts = running->starts;
  traceTimerTick(running->intervalMs);
  timers().firing.push_back(timer);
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
  const std::int64_t interval = running->intervalMs * std::int64_t{1000000};
  const std::int64_t now = nowNs();
  running->dueNs += std::max<std::int64_t>((now - running->dueNs) / interval + 1, 1) * interval;
  arm(running->fd, running->dueNs);
}

}  // namespace

void pollableTimers(std::vector<pollfd>& fds, std::vector<Timer*>& owners) {
  for (const Running& r : timers().running) {
    if (isFiring(r.timer)) continue;
    fds.push_back({r.fd, POLLIN, 0});
    owners.push_back(r.timer);
  }
}

void fireReady(Timer* timer) {
  fire(timer);
}

void runDueTicks() {
  std::vector<Timer*> due;
  const std::int64_t now = nowNs();
  for (const Running& r : timers().running)
    if (r.dueNs <= now && !isFiring(r.timer)) due.push_back(r.timer);
  // A handler may stop or start other timers: each is looked up afresh.
  for (Timer* timer : due) {
    const Running* running = find(timer);
    if (running != nullptr && running->dueNs <= now) fire(timer);
  }
}

}  // namespace tk::os

namespace tk::backend {

void startTimer(Timer& timer, int intervalMs) {
  using namespace os;
  Running* running = find(&timer);
  if (running == nullptr) {
    int fd = -1;
    if (!timers().spare.empty()) {
      fd = timers().spare.back();
      timers().spare.pop_back();
    } else {
      fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    }
    // A timer that never ticks would leave the game standing still.
    if (fd < 0) os::giveUp(std::string("cannot make a timer: ") + std::strerror(errno));
    timers().running.push_back({&timer, fd, intervalMs, 0, 0});
    running = &timers().running.back();
  }
  running->intervalMs = std::max(intervalMs, 1);
  running->starts = ++timers().starts;
  running->dueNs = nowNs() + running->intervalMs * std::int64_t{1000000};
  arm(running->fd, running->dueNs);
  traceTimerStart(intervalMs);
}

void stopTimer(Timer& timer) {
  using namespace os;
  Running* running = find(&timer);
  if (running == nullptr) return;
  // Left as it is: no loop polls it, and arming it again forgets an expiry not yet read.
  timers().spare.push_back(running->fd);
  std::erase_if(timers().running, [&](const Running& r) { return r.timer == &timer; });
}

}  // namespace tk::backend
