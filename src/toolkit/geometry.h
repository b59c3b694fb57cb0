// Twips to screen pixels for the toolkit's own geometry.
#pragma once

#include <cmath>

#include "toolkit/app.h"
#include "winapi.h"

namespace tk {

class Control;

inline int pixelsX(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixelX()));
}
inline int pixelsY(int twips) {
  return static_cast<int>(std::lround(static_cast<double>(twips) / twipsPerPixelY()));
}

// A control's box in its form's client area, in pixels.
RECT pixelRect(const Control& control);

}  // namespace tk
