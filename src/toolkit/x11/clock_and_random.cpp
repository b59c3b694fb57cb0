// The local date and time, and random numbers seeded from the clock.
#include <ctime>
#include <random>

#include "toolkit/app.h"

namespace tk {

namespace {

std::mt19937& generator() {
  static std::mt19937 engine;
  return engine;
}

}  // namespace

void randomize() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  const auto ticks = static_cast<unsigned long long>(now.tv_sec) * 1000000000ull +
                     static_cast<unsigned long long>(now.tv_nsec);
  const auto seconds = static_cast<unsigned long long>(std::time(nullptr));
  std::seed_seq seed{static_cast<unsigned>(ticks), static_cast<unsigned>(ticks >> 32),
                     static_cast<unsigned>(seconds), static_cast<unsigned>(seconds >> 32)};
  generator().seed(seed);
}

float rnd() {
  // The top 24 bits scaled by 2^-24: exactly representable, so never 1.0.
  return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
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
