#include "toolkit/linux/session_signals.h"

#include <signal.h>

namespace tk::os {

namespace {

constexpr int kSessionSignals[] = {SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t asked = 0;
bool holding = false;
// The signal mask while the program waits: the one it started with, the three signals let in.
sigset_t waitMask;

void onSessionSignal(int) {
  asked = 1;
}

}  // namespace

void holdSessionSignals() {
  if (holding) return;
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
  holding = true;
  ::signal(SIGPIPE, SIG_IGN);
}

int waitWithSignals(pollfd* fds, nfds_t count, const timespec* timeout) {
  return ppoll(fds, count, timeout, holding ? &waitMask : nullptr);
}

bool sessionEndAsked() {
  return asked != 0;
}

void askSessionEnd() {
  asked = 1;
}

}  // namespace tk::os
