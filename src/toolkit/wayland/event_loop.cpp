#include "toolkit/wayland/event_loop.h"

#include <poll.h>

#include <cerrno>
#include <vector>

#include "toolkit/forms.h"
#include "toolkit/forms_internal.h"
#include "toolkit/linux/session_signals.h"
#include "toolkit/linux/timers.h"
#include "toolkit/screen_change.h"
#include "toolkit/tick_trace.h"
#include "toolkit/wayland/connection.h"
#include "toolkit/wayland/input.h"
#include "toolkit/wayland/screen.h"
#include "toolkit/wayland/window.h"

namespace tk::wayland {

namespace {

// The compositor has gone: the session ends as it ends when the X server goes away.
[[noreturn]] void compositorGone() {
  markLost();
  endSession();
}

void dispatchArrived() {
  if (wl_display_dispatch_pending(display()) < 0) compositorGone();
  // Outside any dispatch: the area is watched again, and the game asks it, with round trips.
  if (detail::screenChangePending()) {
    followGameOutput();
    reopenClosedWindows();
    detail::deliverScreenChange();
  }
}

// Reads what the socket holds, waiting at most `timeout` (null: as long as it takes) beside the
// other descriptors, whose results come back in `fds` from index 1 on. A signal that ends the
// session cuts the wait short.
void readSocket(std::vector<pollfd>& fds, const timespec* timeout) {
  wl_display* d = display();
  while (wl_display_prepare_read(d) != 0) dispatchArrived();
  flush();
  if (connectionLost()) {
    wl_display_cancel_read(d);
    compositorGone();
  }
  fds[0] = {wl_display_get_fd(d), POLLIN, 0};
  if (os::waitWithSignals(fds.data(), fds.size(), timeout) < 0) {
    wl_display_cancel_read(d);
    for (pollfd& p : fds) p.revents = 0;
    return;
  }
  if (fds[0].revents & POLLIN) {
    if (wl_display_read_events(d) < 0) compositorGone();
  } else {
    wl_display_cancel_read(d);
    if (fds[0].revents & (POLLERR | POLLHUP | POLLNVAL)) compositorGone();
  }
  dispatchArrived();
}

}  // namespace

bool waitForInput(bool runTicks) {
  // Kept from wait to wait, so that a tick allocates nothing to wait for the next one.
  static auto& fds = *new std::vector<pollfd>;
  static auto& owners = *new std::vector<Timer*>;
  for (;;) {
    // A signal ends the session from any loop, a menu's or a message box's too.
    if (os::sessionEndAsked()) endSession();
    dispatchArrived();
    paintPendingWindows();
    if (!pendingInput().empty()) return true;
    flushTimerTrace();
    fds.assign({pollfd{-1, POLLIN, 0}});
    owners.clear();
    if (runTicks) os::pollableTimers(fds, owners);
    readSocket(fds, nullptr);
    for (std::size_t i = 1; i < fds.size(); ++i) {
      if (fds[i].revents & POLLIN) {
        os::fireReady(owners[i - 1]);
        return false;
      }
    }
  }
}

void dispatchInput() {
  auto& input = pendingInput();
  while (!input.empty()) {
    const InputEvent event = input.front();
    input.pop_front();
    if (FormWindow* window = windowOf(event.surface)) window->handle(event);
  }
}

void doEvents() {
  paintPendingWindows();
  os::runDueTicks();
  static auto& fds = *new std::vector<pollfd>(1);
  static constexpr timespec kNoWait{};
  readSocket(fds, &kNoWait);
  // What is waiting now is handled once; what its handlers cause waits for the next call.
  auto& input = pendingInput();
  for (std::size_t waiting = input.size(); waiting > 0 && !input.empty(); --waiting) {
    const InputEvent event = input.front();
    input.pop_front();
    if (FormWindow* window = windowOf(event.surface)) window->handle(event);
  }
}

int runMessageLoop() {
  for (;;) {
    // Forms unloaded by their own handlers are freed here, where none is on the call stack.
    detail::collectGarbage();
    if (loadedForms().empty()) return 0;
    if (waitForInput(true)) dispatchInput();
  }
}

}  // namespace tk::wayland
