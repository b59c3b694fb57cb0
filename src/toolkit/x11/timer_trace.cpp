#ifdef PKTN_TICK_TRACE
#include "toolkit/x11/timer_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tk::x11 {

namespace {

long long microseconds(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

// The file is opened at the first event. Its first line pairs the monotonic clock with the Unix
// time, so that a reader can place the ticks beside its own clock.
int traceFile() {
  static const int file = [] {
    const char* path = std::getenv("PKTN_TRACE");
    if (path == nullptr || *path == '\0') return -1;
    const int opened = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (opened < 0) return -1;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "clock %lld %lld\n",
                                microseconds(CLOCK_MONOTONIC), microseconds(CLOCK_REALTIME));
    (void)!write(opened, line, static_cast<std::size_t>(n));
    return opened;
  }();
  return file;
}

// Lines wait here until the program next waits itself, so that writing them takes nothing from
// the tick they time.
struct Pending {
  static constexpr int kLine = 64;   // room for the longest line and its terminating zero
  static constexpr int kLines = 64;  // far more than come between two waits of the loop
  char text[kLines * kLine];
  int length = 0;
};

Pending& pending() {
  static Pending lines;
  return lines;
}

void trace(const char* what, int intervalMs) {
  if (traceFile() < 0) return;
  Pending& lines = pending();
  if (lines.length > static_cast<int>(sizeof lines.text) - Pending::kLine) flushTimerTrace();
  const int n = std::snprintf(lines.text + lines.length, Pending::kLine, "%s %lld %d\n", what,
                              microseconds(CLOCK_MONOTONIC), intervalMs);
  lines.length += std::clamp(n, 0, Pending::kLine - 1);
}

}  // namespace

void flushTimerTrace() {
  Pending& lines = pending();
  if (lines.length == 0) return;
  (void)!write(traceFile(), lines.text, static_cast<std::size_t>(lines.length));
  lines.length = 0;
}

void traceTimerStart(int intervalMs) {
  trace("start", intervalMs);
}

void traceTimerTick(int intervalMs) {
  trace("tick", intervalMs);
}

}  // namespace tk::x11
#endif
