// The local date and time, and random numbers seeded from the clock.
#include <ctime>

#include "toolkit/app.h"
#include "toolkit/seeded_random.h"

namespace tk {

void randomize() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  detail::seedRandom(static_cast<unsigned long long>(now.tv_sec) * 1000000000ull +
                     static_cast<unsigned long long>(now.tv_nsec));
}

float rnd() {
  return detail::nextRandom();
}

DateTime now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

// Linux keeps no separators of the user's own for the date and time.
std::string dateSeparator() {
  return "/";
}
std::string timeSeparator() {
  return ":";
}

}  // namespace tk
