// A record of the timers' starts and ticks with their times, for measuring the game's tempo.
// Only the bench's own builds have it (the CMake option PKTN_TICK_TRACE), and write it when the
// environment variable PKTN_TRACE names a file: "clock <µs> <Unix µs>" first, then
// "start <µs> <interval>" and "tick <µs> <interval>". The programs themselves read no
// environment.
#pragma once

namespace tk {

#ifdef PKTN_TICK_TRACE
void traceTimerStart(int intervalMs);
void traceTimerTick(int intervalMs);
// Writes out the lines kept since the last call; the loops call it before they wait.
void flushTimerTrace();

// What a backend gives the trace: the file that PKTN_TRACE names, opened at the first call
// with its "clock" line written (false: no trace), its clock, and writing to the file.
namespace tick_trace {
bool openFile();
long long microseconds();
void write(const char* text, int length);
}  // namespace tick_trace
#else
inline void traceTimerStart(int) {}
inline void traceTimerTick(int) {}
inline void flushTimerTrace() {}
#endif

}  // namespace tk
