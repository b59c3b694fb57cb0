// The screen as the X server and the desktop's window manager describe it.
#pragma once

#include "winapi.h"

namespace tk::x11 {

// The current desktop's work area from _NET_WORKAREA, read afresh; the whole screen without it.
RECT workArea();
RECT screenRect();
// Dots per inch from the X resource Xft.dpi, as the desktop's settings set it; 96 without it.
int dotsPerInch();
// The height of a dialog's title bar, as the system metrics report it.
inline constexpr int kCaptionHeight = 19;

}  // namespace tk::x11
