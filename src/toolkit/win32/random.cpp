/*
 * Seeds the toolkit's random generator from the performance counter and returns its next numbers.
 */
#include "toolkit/app.h"
#include "toolkit/seeded_random.h"
#include "winapi.h"

namespace tk {

void randomize() {
  LARGE_INTEGER counter{};
  QueryPerformanceCounter(&counter);
  detail::seedRandom(static_cast<unsigned long long>(counter.QuadPart));
}

float rnd() {
  return detail::nextRandom();
}

}  // namespace tk
