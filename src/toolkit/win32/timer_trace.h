// A record of the timers' starts and ticks with their times, for measuring the game's tempo.
// Only the bench's own build has it (the CMake option PKTN_TICK_TRACE), and writes it when the
// environment variable PKTN_TRACE names a file: PKTN.exe itself reads no environment.
#pragma once

namespace tk::win32 {

#ifdef PKTN_TICK_TRACE
void traceTimerStart(int intervalMs);
void traceTimerTick(int intervalMs);
// Writes out the lines kept since the last call; the loops call it before they wait.
void flushTimerTrace();
#else
inline void traceTimerStart(int) {}
inline void traceTimerTick(int) {}
inline void flushTimerTrace() {}
#endif

}  // namespace tk::win32
