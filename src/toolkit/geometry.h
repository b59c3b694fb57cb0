// Twips to screen pixels for the toolkit's own geometry.
#pragma once

#include <cmath>

#include "toolkit/app.h"

namespace tk {

inline int pixelsX(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixelX()));
}
inline int pixelsY(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixelY()));
}

}  // namespace tk
