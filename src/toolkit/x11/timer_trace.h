// A trace of the timers' starts and ticks for the benchmarks, in builds made with the CMake
// option PKTN_TICK_TRACE: then, when PKTN_TRACE names a file, a line for each event goes there
// ("clock <µs> <Unix µs>" first, then "start <µs> <interval>" and "tick <µs> <interval>", on the
// monotonic clock). Other builds read no environment and write nothing.
#pragma once

namespace tk::x11 {

#ifdef PKTN_TICK_TRACE
void traceTimerStart(int intervalMs);
void traceTimerTick(int intervalMs);
// Writes the lines kept since the last wait: called as the program is about to wait.
void flushTimerTrace();
#else
inline void traceTimerStart(int) {}
inline void traceTimerTick(int) {}
inline void flushTimerTrace() {}
#endif

}  // namespace tk::x11
