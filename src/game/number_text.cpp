/*
 * Widens to 64 bits first, so negating the lowest 32-bit value cannot overflow.
 */
#include "game/number_text.h"

std::string NumberText(std::int32_t value) {
  const std::int64_t wide = value;
  std::string text(1, wide < 0 ? '-' : ' ');
  text.append(std::to_string(wide < 0 ? -wide : wide));
  return text;
}
