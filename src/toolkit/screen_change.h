// What a backend does when the screen, a monitor or the work area changes under the program:
// it says so as it learns of it, and delivers the news where the program's handlers may run
// (its message loop, a DoEvents). Several changes before a delivery make one.
#pragma once

namespace tk::detail {

void screenChanged();
// Whether a change waits for delivery.
bool screenChangePending();
// Runs the program's handler once if a change waits.
void deliverScreenChange();
// Forgets the handler and any change waiting: a fresh in-memory desktop.
void resetScreenChange();

}  // namespace tk::detail
