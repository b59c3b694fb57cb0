// Rectangles and points as text, for failure messages that show them whole.
#pragma once

#include <string>

#include "winapi.h"

inline std::string rectText(const RECT& r) {
  return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) +
         "," + std::to_string(r.bottom);
}

inline std::string pointText(const POINT& p) {
  return std::to_string(p.x) + "," + std::to_string(p.y);
}
