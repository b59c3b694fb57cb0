// The signals that end a session from outside (SIGTERM, SIGINT, SIGHUP), held while the
// program works and let in only while it waits, so that one cuts any wait short (a pause of
// the game's too) without cutting into what the program does.
#pragma once

#include <poll.h>
#include <time.h>

namespace tk::os {

// Holds the signals until the program waits; called once, as the display's connection opens.
// Needs no descriptor, so that it holds with any limit on them. A write to a display that has
// gone then fails instead of a SIGPIPE ending the process.
void holdSessionSignals();
// Waits as ppoll does, with the three signals let in: one that comes cuts the wait short.
int waitWithSignals(pollfd* fds, nfds_t count, const timespec* timeout);
// Whether one of the signals has come, or the display has gone: the session is to end at the
// next wait.
bool sessionEndAsked();
// The display has gone: the session ends as a signal ends it.
void askSessionEnd();

}  // namespace tk::os
