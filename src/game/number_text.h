#pragma once

#include <cstdint>
#include <string>

// A number as the bubble shows it: its digits after the place of the sign, a blank or a minus.
std::string NumberText(std::int32_t value);
