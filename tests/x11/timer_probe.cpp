// The X11 toolkit's timers checked on a real X display; the last line is "done", and the exit
// status counts the failures.
#include <cstdio>

#include "timer_checks.h"

int main() {
  probe::checkTimerRules();
  std::printf("done\n");
  return probe::failures();
}
