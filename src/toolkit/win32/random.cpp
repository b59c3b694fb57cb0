#include <ctime>
#include <random>

#include "toolkit/app.h"
#include "winapi.h"

namespace tk {

namespace {

std::mt19937& generator() {
  static std::mt19937 engine;
  return engine;
}

}  // namespace

void randomize() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  const auto ticks = static_cast<unsigned long long>(counter.QuadPart);
  const auto seconds = static_cast<unsigned long long>(std::time(nullptr));
  std::seed_seq seed{static_cast<unsigned>(ticks), static_cast<unsigned>(ticks >> 32),
                     static_cast<unsigned>(seconds), static_cast<unsigned>(seconds >> 32)};
  generator().seed(seed);
}

float rnd() {
  // The top 24 bits scaled by 2^-24: exactly representable, so never 1.0.
  return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace tk
