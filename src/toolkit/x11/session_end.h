// The end of the program from outside, as the end of a session ends it on Windows: on SIGTERM,
// SIGINT or SIGHUP, or when the X server goes away, tk::endSession unloads every form in turn
// (its QueryUnload running once), and the process ends with exit status 0.
#pragma once

#include <poll.h>

namespace tk::x11 {

// Holds the three signals until the program waits, and watches the X connection; called once,
// as the connection opens. Needs no descriptor, so that it holds with any limit on them.
void watchForSessionEnd();
// Waits as ppoll does, with the three signals let in: one that comes cuts the wait short.
int waitWithSignals(pollfd* fds, nfds_t count, const timespec* timeout);
// Whether one of the signals has come: the session is to end at the next wait.
bool sessionEndAsked();
// Whether the X server has gone: nothing more is sent to it.
bool connectionLost();

}  // namespace tk::x11
