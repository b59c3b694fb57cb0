#include "toolkit/win32/timer_trace.h"

#ifdef PKTN_TICK_TRACE

#include <algorithm>
#include <cstdio>

#include "toolkit/win32/performance_clock.h"
#include "winapi.h"

namespace tk::win32 {

namespace {

void writeLine(HANDLE file, const char* text, int length) {
  DWORD written = 0;
  WriteFile(file, text, static_cast<DWORD>(length), &written, nullptr);
}

// The file is opened at the first event. Its first line pairs the performance counter with the
// Unix time, so that a reader can place the ticks beside its own clock.
HANDLE traceFile() {
  static const HANDLE file = [] {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"PKTN_TRACE", path, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) return INVALID_HANDLE_VALUE;
    HANDLE opened = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return opened;
    FILETIME wall;
    GetSystemTimePreciseAsFileTime(&wall);
    const long long since1601 =
        (static_cast<long long>(wall.dwHighDateTime) << 32 | wall.dwLowDateTime) / 10;
    const long long unixMicroseconds = since1601 - 11644473600LL * 1000000;
    char line[64];
    const int n =
        std::snprintf(line, sizeof line, "clock %lld %lld\n", nowMicroseconds(), unixMicroseconds);
    writeLine(opened, line, n);
    return opened;
  }();
  return file;
}

// Lines wait here until the program next waits itself, so that writing them takes nothing from
// the tick they time.
struct Pending {
  static constexpr int kLine = 64;   // room for the longest line and its terminating zero
  static constexpr int kLines = 64;  // far more than come between two waits of the loop
  char text[kLines * kLine];
  int length = 0;
};

Pending& pending() {
  static Pending lines;
  return lines;
}

void trace(const char* what, int intervalMs) {
  if (traceFile() == INVALID_HANDLE_VALUE) return;
  Pending& lines = pending();
  if (lines.length > static_cast<int>(sizeof lines.text) - Pending::kLine) flushTimerTrace();
  const int n = std::snprintf(lines.text + lines.length, Pending::kLine, "%s %lld %d\n", what,
                              nowMicroseconds(), intervalMs);
  lines.length += std::clamp(n, 0, Pending::kLine - 1);
}

}  // namespace

void flushTimerTrace() {
  Pending& lines = pending();
  if (lines.length == 0) return;
  writeLine(traceFile(), lines.text, lines.length);
  lines.length = 0;
}

void traceTimerStart(int intervalMs) {
  trace("start", intervalMs);
}

void traceTimerTick(int intervalMs) {
  trace("tick", intervalMs);
}

}  // namespace tk::win32

#endif  // PKTN_TICK_TRACE
