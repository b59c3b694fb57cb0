// Random numbers on the in-memory desktop: the values a test scripts come first, then a
// generator whose seeds are fixed, so every run of a test draws the same numbers.
#include <deque>
#include <random>

#include "toolkit/app.h"
#include "toolkit/headless/desktop.h"
#include "toolkit/headless/desktop_parts.h"

namespace hl::detail {

namespace {

constexpr std::uint32_t kFirstSeed = 20061224u;

struct RandomSource {
  std::deque<float> script;
  std::mt19937 generator{kFirstSeed};
  std::uint32_t reseeds = 0;
};

RandomSource& source() {
  static auto* random = new RandomSource;
  return *random;
}

}  // namespace

void resetRandom() {
  source() = RandomSource();
}

}  // namespace hl::detail

void hl::scriptRandom(std::vector<float> values) {
  detail::source().script.assign(values.begin(), values.end());
}

// Where the real program seeds from the clock, each call here takes the next fixed seed.
void tk::randomize() {
  auto& random = hl::detail::source();
  random.generator.seed(hl::detail::kFirstSeed + ++random.reseeds);
}

float tk::rnd() {
  auto& random = hl::detail::source();
  if (!random.script.empty()) {
    const float value = random.script.front();
    random.script.pop_front();
    return value;
  }
  // 24 random bits make every float in [0, 1) a multiple of 2^-24, never 1.
  return static_cast<float>(random.generator() >> 8) * (1.0f / 16777216.0f);
}
