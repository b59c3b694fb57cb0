// Colours with the system-colour flag are looked up when they are drawn, so a change of the
// desktop's scheme shows at the next repaint.
#pragma once

#include "toolkit/types.h"
#include "winapi.h"

namespace tk::win32 {

inline COLORREF resolveColour(Colour colour) {
  if (colour & kSystemColourFlag) return GetSysColor(static_cast<int>(colour & 0xFF));
  return static_cast<COLORREF>(colour);
}

}  // namespace tk::win32
