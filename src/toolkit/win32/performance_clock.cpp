#include "toolkit/win32/performance_clock.h"

#include "winapi.h"

namespace tk::win32 {

long long nowMicroseconds() {
  static const long long frequency = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f.QuadPart;
  }();
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  // Split, so that the product cannot overflow however long the machine has been up.
  return counter.QuadPart / frequency * 1000000 +
         counter.QuadPart % frequency * 1000000 / frequency;
}

}  // namespace tk::win32
