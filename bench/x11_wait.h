// The wait of the X11 programs of the benchmarks: the server's events read and dropped, until
// SIGTERM or SIGINT; each expiry of the timer, if there is one (`ticks` -1 where not), handed to
// `onTick` with the count of its expiries.
#pragma once

#include <X11/Xlib.h>
#include <poll.h>
#include <unistd.h>

#include <cstdint>

namespace baseline {

template <class OnTick>
void waitUntilStopped(Display* display, int ticks, int stop, OnTick onTick) {
  pollfd waits[] = {{ConnectionNumber(display), POLLIN, 0}, {stop, POLLIN, 0}, {ticks, POLLIN, 0}};
  const nfds_t count = ticks >= 0 ? 3 : 2;
  bool running = true;
  while (running) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
    }
    if (poll(waits, count, -1) < 0) continue;
    if (waits[1].revents != 0) running = false;
    std::uint64_t expiries = 0;
    if (count == 3 && waits[2].revents != 0 &&
        read(ticks, &expiries, sizeof expiries) == sizeof expiries)
      onTick(expiries);
  }
}

}  // namespace baseline
