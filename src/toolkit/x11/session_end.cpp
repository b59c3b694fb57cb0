#include "toolkit/x11/session_end.h"

#include "toolkit/app.h"
#include "toolkit/forms.h"
#include "toolkit/linux/session_signals.h"
#include "toolkit/x11/connection.h"

namespace tk::x11 {

namespace {

bool lost = false;

// Called by Xlib when the connection breaks; it must not return, or Xlib ends the process with
// status 1 before any form has been unloaded.
int onConnectionLost(Display*) {
  lost = true;
  endSession();
}

}  // namespace

void watchForSessionEnd() {
  // A write to a server that has gone fails, and Xlib calls the handler above, instead of the
  // signal of a broken pipe ending the process with nothing unloaded.
  os::holdSessionSignals();
  XSetIOErrorHandler(onConnectionLost);
}

bool connectionLost() {
  return lost;
}

void markConnectionLost() {
  lost = true;
}

}  // namespace tk::x11
