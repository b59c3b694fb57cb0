#include "toolkit/x11/event_loop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/forms.h"
#include "toolkit/forms_internal.h"
#include "toolkit/tick_trace.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/session_end.h"
#include "toolkit/x11/timers.h"
#include "toolkit/x11/window.h"

namespace tk::x11 {

bool nextEvent(XEvent& event, bool runTicks) {
  Display* d = display();
  // Kept from wait to wait, so that a tick allocates nothing to wait for the next one. A loop
  // inside a tick (a menu's, a dialog's) uses them too: nothing here looks at them after a tick.
  static auto& fds = *new std::vector<pollfd>;
  static auto& owners = *new std::vector<Timer*>;
  for (;;) {
    // A signal ends the session from any loop, a menu's or a message box's too.
    if (sessionEndAsked()) endSession();
    paintPendingWindows();
    if (XPending(d) > 0) {  // flushes the requests waiting in the buffer
      XNextEvent(d, &event);
      if (takeDesktopEvent(event)) continue;
      return true;
    }
    flushTimerTrace();
    fds.assign({pollfd{ConnectionNumber(d), POLLIN, 0}});
    owners.clear();
    if (runTicks) pollableTimers(fds, owners);
    // With no timer running this waits for the X server alone, as long as it takes.
    if (waitWithSignals(fds.data(), fds.size(), nullptr) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents & POLLIN) {
        fireReady(owners[i - 1]);
        return false;
      }
    }
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) {
      // The server has gone: the next look at the connection tells Xlib, whose handler of a
      // lost connection ends the session.
      XNoOp(d);
      XFlush(d);
    }
  }
}

void dispatchEvent(const XEvent& event) {
  if (takeDesktopEvent(event)) return;
  if (FormWindow* window = windowOf(event.xany.window)) window->handle(event);
}

}  // namespace tk::x11

namespace tk {

void doEvents() {
  using namespace x11;
  Display* d = display();
  paintPendingWindows();
  XFlush(d);
  runDueTicks();
  // What is waiting now is handled once; what its handlers cause waits for the next call.
  for (int waiting = XEventsQueued(d, QueuedAfterReading); waiting > 0; --waiting) {
    XEvent event;
    XNextEvent(d, &event);
    dispatchEvent(event);
  }
}

int runMessageLoop() {
  for (;;) {
    // Forms unloaded by their own handlers are freed here, where none is on the call stack.
    detail::collectGarbage();
    if (loadedForms().empty()) return 0;
    XEvent event;
    if (x11::nextEvent(event, true)) x11::dispatchEvent(event);
  }
}

[[noreturn]] void endProcess(int exitCode) {
  flushTimerTrace();
  if (x11::connected() && !x11::connectionLost()) XFlush(x11::display());
  _exit(exitCode);
}

}  // namespace tk

// Blocks as Sleep does; what the windows changed is on the screen first. A signal that ends the
// session cuts the pause short: what follows it runs at once, up to the loop that ends the
// session (a finished game is still entered in the list).
void Sleep(DWORD milliseconds) {
  if (tk::x11::connected()) {
    tk::x11::paintPendingWindows();
    XFlush(tk::x11::display());
  }
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const std::int64_t deadlineNs =
      now.tv_sec * std::int64_t{1000000000} + now.tv_nsec + std::int64_t{milliseconds} * 1000000;
  while (!tk::x11::sessionEndAsked()) {
    clock_gettime(CLOCK_MONOTONIC, &now);
    const std::int64_t leftNs = deadlineNs - (now.tv_sec * std::int64_t{1000000000} + now.tv_nsec);
    if (leftNs <= 0) return;
    const timespec left{static_cast<time_t>(leftNs / 1000000000),
                        static_cast<long>(leftNs % 1000000000)};
    tk::x11::waitWithSignals(nullptr, 0, &left);
  }
}
