// The random numbers of the live backends: one generator, seeded from a fine clock of the
// platform's and the time of day.
#pragma once

namespace tk::detail {

void seedRandom(unsigned long long clockTicks);
// Uniform in [0, 1).
float nextRandom();

}  // namespace tk::detail
