// The performance counter in microseconds, the clock of the timers and of their trace.
#pragma once

namespace tk::win32 {

long long nowMicroseconds();

}  // namespace tk::win32
