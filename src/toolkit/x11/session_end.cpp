#include "toolkit/x11/session_end.h"

#include <signal.h>

#include "toolkit/app.h"
#include "toolkit/forms.h"
#include "toolkit/x11/connection.h"

namespace tk::x11 {

namespace {

constexpr int kSessionSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t asked = 0;
bool watching = false;
// The signal mask while the program waits: the one it started with, the three signals let in.
sigset_t waitMask;
bool lost = false;

void onSessionSignal(int) {
  asked = 1;
}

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
  for (int signal : kSessionSignals) {
    struct sigaction action {};
    sigaction(signal, nullptr, &action);
    // One ignored by whoever started the program (nohup) stays ignored.
    if (action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = onSessionSignal;
    sigfillset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
    sigaddset(&signals, signal);
  }
  // Held, they wait for the loop instead of cutting into whatever the program does.
  sigprocmask(SIG_BLOCK, &signals, &waitMask);
  for (int signal : kSessionSignals) sigdelset(&waitMask, signal);
  watching = true;
  XSetIOErrorHandler(onConnectionLost);
  // A write to a server that has gone then fails, and Xlib calls the handler above, instead of
  // the signal of a broken pipe ending the process with nothing unloaded.
  ::signal(SIGPIPE, SIG_IGN);
}

int waitWithSignals(pollfd* fds, nfds_t count, const timespec* timeout) {
  return ppoll(fds, count, timeout, watching ? &waitMask : nullptr);
}

bool sessionEndAsked() {
  return asked != 0;
}

bool connectionLost() {
  return lost;
}

}  // namespace tk::x11
