// The tick trace's file and clock on Windows: the performance counter, paired in the first line
// with the Unix time.
#include "toolkit/tick_trace.h"

#ifdef PKTN_TICK_TRACE

#include <cstdio>

#include "toolkit/win32/performance_clock.h"
#include "winapi.h"

namespace tk::tick_trace {

namespace {

HANDLE traceFile() {
  // Runs once, at the first call: the file is opened, gets its clock line and stays open for later
  // writes. A failure is kept as well, so it is not tried again.
  static const HANDLE file = [] {
    wchar_t path[MAX_PATH];
    const DWORD length = GetEnvironmentVariableW(L"PKTN_TRACE", path, MAX_PATH);
    // 0 means the variable is unset or empty; a value too long for the buffer returns the size it
    // needs instead.
    if (length == 0 || length >= MAX_PATH) return INVALID_HANDLE_VALUE;
    HANDLE opened = CreateFileW(path, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return opened;
    FILETIME wall;
    GetSystemTimePreciseAsFileTime(&wall);
    // A FILETIME counts units of 100 ns since 1601, ten to the microsecond. The next line takes
    // off the seconds from 1601 to 1970, so 116444736000000000 units become 0.
    const long long since1601 =
        (static_cast<long long>(wall.dwHighDateTime) << 32 | wall.dwLowDateTime) / 10;
    const long long unixMicroseconds = since1601 - 11644473600LL * 1000000;
    char line[64];
    const int n = std::snprintf(line, sizeof line, "clock %lld %lld\n", win32::nowMicroseconds(),
                                unixMicroseconds);
    DWORD written = 0;
    WriteFile(opened, line, static_cast<DWORD>(n), &written, nullptr);
    return opened;
  }();
  return file;
}

}  // namespace

bool openFile() {
  return traceFile() != INVALID_HANDLE_VALUE;
}

long long microseconds() {
  return win32::nowMicroseconds();
}

void write(const char* text, int length) {
  DWORD written = 0;
  WriteFile(traceFile(), text, static_cast<DWORD>(length), &written, nullptr);
}

}  // namespace tk::tick_trace

#endif  // PKTN_TICK_TRACE
