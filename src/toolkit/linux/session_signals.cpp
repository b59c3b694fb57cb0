#include "toolkit/linux/session_signals.h"

#include <signal.h>
#include <sys/signalfd.h>

namespace tk::os {

namespace {

int descriptor = -1;

}  // namespace

void holdSessionSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGTERM);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGHUP);
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) == 0)
    descriptor = signalfd(-1, &signals, SFD_NONBLOCK | SFD_CLOEXEC);
  signal(SIGPIPE, SIG_IGN);
}

int sessionSignalDescriptor() {
  return descriptor;
}

}  // namespace tk::os
