// The program's one kind of wait: poll on the X connection and the running timers.
#pragma once

#include "toolkit/x11/connection.h"

namespace tk::x11 {

// One step of a loop: puts what the windows changed on the screen, then waits for an X event
// or, when `runTicks`, a timer falling due. An event is taken into `event` and true returned; a
// tick that falls due first runs here, and false is returned.
bool nextEvent(XEvent& event, bool runTicks);
// Hands an event to the window it is for.
void dispatchEvent(const XEvent& event);

}  // namespace tk::x11
