#include "game/number_text.h"

std::string NumberText(std::int32_t value) {
  const std::int64_t wide = value;
  return (wide < 0 ? "-" : " ") + std::to_string(wide < 0 ? -wide : wide);
}
