// What the two Linux baselines share: the fields of a region record, and the stop signals.
#pragma once

#include <signal.h>
#include <sys/signalfd.h>

#include <cstdint>
#include <cstring>

namespace baseline {

// A region record is a 32-byte header (its rectangles' count at 8, the bounds' width and
// height at 24 and 28), then left, top, right and bottom of each rectangle.
inline std::int32_t readInt32(const std::uint8_t* bytes, int offset) {
  std::int32_t value;
  std::memcpy(&value, bytes + offset, sizeof value);
  return value;
}

// SIGTERM and SIGINT arrive on a descriptor, so that the loop ends and frees what it made.
inline int stopSignalFd() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  sigprocmask(SIG_BLOCK, &stop, nullptr);
  return signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
}

}  // namespace baseline
