// The end of the program from outside, as the end of a session ends it on Windows: on SIGTERM,
// SIGINT or SIGHUP (linux/session_signals.h), or when the X server goes away, tk::endSession
// unloads every form in turn (its QueryUnload running once), and the process ends with exit
// status 0.
#pragma once

namespace tk::x11 {

// Holds the three signals until the program waits, and watches the X connection; called once,
// as the connection opens.
void watchForSessionEnd();
// Whether the X server has gone: nothing more is sent to it.
bool connectionLost();
// The X server has gone, as a look at the connection beside Xlib found.
void markConnectionLost();

}  // namespace tk::x11
