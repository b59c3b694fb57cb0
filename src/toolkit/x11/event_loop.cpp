#include "toolkit/x11/event_loop.h"

#include <poll.h>

#include <cerrno>
#include <vector>

#include "toolkit/app.h"
#include "toolkit/forms.h"
#include "toolkit/forms_internal.h"
#include "toolkit/linux/session_signals.h"
#include "toolkit/linux/timers.h"
#include "toolkit/screen_change.h"
#include "toolkit/tick_trace.h"
#include "toolkit/x11/desktop.h"
#include "toolkit/x11/screen.h"
#include "toolkit/x11/session_end.h"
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
    if (os::sessionEndAsked()) endSession();
    paintPendingWindows();
    if (XPending(d) > 0) {  // flushes the requests waiting in the buffer
      XNextEvent(d, &event);
      if (takeDesktopEvent(event)) {
        detail::deliverScreenChange();
        continue;
      }
      if (remakeDestroyedWindow(event)) continue;
      return true;
    }
    flushTimerTrace();
    fds.assign({pollfd{ConnectionNumber(d), POLLIN, 0}});
    owners.clear();
    if (runTicks) os::pollableTimers(fds, owners);
    // With no timer running this waits for the X server alone, as long as it takes.
    if (os::waitWithSignals(fds.data(), fds.size(), nullptr) < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents & POLLIN) {
        os::fireReady(owners[i - 1]);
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
  if (takeDesktopEvent(event)) {
    detail::deliverScreenChange();
    return;
  }
  if (remakeDestroyedWindow(event)) return;
  if (FormWindow* window = windowOf(event.xany.window)) window->handle(event);
}

void doEvents() {
  Display* d = display();
  paintPendingWindows();
  XFlush(d);
  os::runDueTicks();
  // What is waiting now is handled once; what its handlers cause waits for the next call. A
  // handler may take some of it itself (a menu's loop takes the events after the press that
  // opened it): this never waits for an event that is not there, as a tick would then hang.
  for (int waiting = XEventsQueued(d, QueuedAfterReading);
       waiting > 0 && XEventsQueued(d, QueuedAlready) > 0; --waiting) {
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
    if (nextEvent(event, true)) dispatchEvent(event);
  }
}

}  // namespace tk::x11
