// A record of the timers' starts and ticks with their times, for measuring the game's tempo.
// It is written only when the environment variable PKTN_TRACE names a file, and costs nothing
// otherwise.
#pragma once

namespace tk::win32 {

void traceTimerStart(int intervalMs);
void traceTimerTick(int intervalMs);
// Writes out the lines kept since the last call; the loops call it before they wait.
void flushTimerTrace();

}  // namespace tk::win32
