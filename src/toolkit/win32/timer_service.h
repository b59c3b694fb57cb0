// How the message loops run the toolkit's timers on Windows: every running timer is a waitable
// timer that the loops wait on beside the message queue.
#pragma once

#include "winapi.h"

namespace tk::win32 {

// One step of a message loop: waits until a message arrives or a running timer falls due. A
// message is taken into `message` (WM_QUIT included) and true is returned; a tick that falls due
// first is run here, and false is returned, so that the loop checks its end condition again.
bool nextMessageOrTick(MSG& message);

// Runs, once each, the ticks that are due now, without waiting.
void runDueTicks();

}  // namespace tk::win32
