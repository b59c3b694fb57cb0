#include "toolkit/x11/session_end.h"

#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include "toolkit/app.h"
#include "toolkit/forms.h"
#include "toolkit/x11/connection.h"

namespace tk::x11 {

namespace {

int descriptor = -1;
bool lost = false;

// Called by Xlib when the connection breaks; it must not return, or Xlib ends the process with
// status 1 before any form has been unloaded.
int onConnectionLost(Display*) {
  lost = true;
  endSession();
}

}  // namespace

void watchForSessionEnd() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  // Held, they wait for the loop instead of ending the process wherever it is.
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) == 0)
    descriptor = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  XSetIOErrorHandler(onConnectionLost);
  // A write to a server that has gone then fails, and Xlib calls the handler above, instead of
  // the signal of a broken pipe ending the process with nothing unloaded.
  signal(SIGPIPE, SIG_IGN);
}

int sessionEndDescriptor() {
  return descriptor;
}

bool connectionLost() {
  return lost;
}

}  // namespace tk::x11
