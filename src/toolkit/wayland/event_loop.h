// The program's one kind of wait on Wayland: poll on the compositor's socket, the signals that
// end a session and the running timers.
#pragma once

namespace tk::wayland {

// One step of a loop: commits what the windows changed, then waits until input has come or,
// when `runTicks`, a timer falls due. True when input waits in pendingInput(); a tick that
// falls due first runs here, and false is returned.
bool waitForInput(bool runTicks);
// Hands the input that has come to the windows it is for.
void dispatchInput();

void doEvents();
int runMessageLoop();

}  // namespace tk::wayland
