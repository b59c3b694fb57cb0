#include "toolkit/tick_trace.h"

#ifdef PKTN_TICK_TRACE

#include <algorithm>
#include <cstdio>

namespace tk {

namespace {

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
  if (!tick_trace::openFile()) return;
  Pending& lines = pending();
  if (lines.length > static_cast<int>(sizeof lines.text) - Pending::kLine) flushTimerTrace();
  const int n = std::snprintf(lines.text + lines.length, Pending::kLine, "%s %lld %d\n", what,
                              tick_trace::microseconds(), intervalMs);
  lines.length += std::clamp(n, 0, Pending::kLine - 1);
}

}  // namespace

void flushTimerTrace() {
  Pending& lines = pending();
  if (lines.length == 0) return;
  tick_trace::write(lines.text, lines.length);
  lines.length = 0;
}

void traceTimerStart(int intervalMs) {
  trace("start", intervalMs);
}

void traceTimerTick(int intervalMs) {
  trace("tick", intervalMs);
}

}  // namespace tk

#endif  // PKTN_TICK_TRACE
