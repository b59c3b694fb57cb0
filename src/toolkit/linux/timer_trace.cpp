// The tick trace's file and clock on Linux: the monotonic clock, paired in the first line with
// the Unix time.
#include "toolkit/tick_trace.h"

#ifdef PKTN_TICK_TRACE

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace tk::tick_trace {

namespace {

long long microsecondsOf(clockid_t clock) {
  timespec now{};
  clock_gettime(clock, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

int traceFile() {
  static const int file = [] {
    const char* path = std::getenv("PKTN_TRACE");
    if (path == nullptr || *path == '\0') return -1;
    const int opened = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (opened < 0) return -1;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "clock %lld %lld\n",
                                microsecondsOf(CLOCK_MONOTONIC), microsecondsOf(CLOCK_REALTIME));
    (void)!::write(opened, line, static_cast<std::size_t>(n));
    return opened;
  }();
  return file;
}

}  // namespace

bool openFile() {
  return traceFile() >= 0;
}

long long microseconds() {
  return microsecondsOf(CLOCK_MONOTONIC);
}

void write(const char* text, int length) {
  (void)!::write(traceFile(), text, static_cast<std::size_t>(length));
}

}  // namespace tk::tick_trace

#endif  // PKTN_TICK_TRACE
