/*
 * Keeps one generator for the whole process, made on first use; without a call to seedRandom it
 * gives the same sequence in each run.
 */
#include "toolkit/seeded_random.h"

#include <ctime>
#include <random>

namespace tk::detail {

namespace {

std::mt19937& generator() {
  static std::mt19937 engine;
  return engine;
}

}  // namespace

void seedRandom(unsigned long long clockTicks) {
  const auto seconds = static_cast<unsigned long long>(std::time(nullptr));
  // Split into halves because seed_seq keeps only 32 bits of each value.
  std::seed_seq seed{static_cast<unsigned>(clockTicks), static_cast<unsigned>(clockTicks >> 32),
                     static_cast<unsigned>(seconds), static_cast<unsigned>(seconds >> 32)};
  generator().seed(seed);
}

float nextRandom() {
  // The top 24 bits scaled by 2^-24: exactly representable, so never 1.0.
  return static_cast<float>(generator()() >> 8) * (1.0f / 16777216.0f);
}

}  // namespace tk::detail
