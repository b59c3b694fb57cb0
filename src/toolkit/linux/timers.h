// How the Linux program's loops run the toolkit's timers: every running timer is a timerfd on
// the monotonic clock that the loops poll beside the display's connection.
#pragma once

#include <poll.h>

#include <vector>

#include "toolkit/timer.h"

namespace tk::os {

// The running timers that may tick now (none inside its own tick), for poll.
void pollableTimers(std::vector<pollfd>& fds, std::vector<Timer*>& timers);
// The timer's descriptor has become readable: its tick runs here.
void fireReady(Timer* timer);
// Runs, once each, the ticks that are due now, without waiting.
void runDueTicks();

}  // namespace tk::os
