// The screen's dots per inch and the scale at which the game's windows are drawn on it (see
// standins/screen_scaling.h), with the ground line in the screen's pixels.
#pragma once

#include "toolkit/standins/screen_scaling.h"
#include "winapi.h"

namespace tk::x11 {

// From the X resource Xft.dpi, as the desktop's settings set it; 96 without it.
int screenDpi();
// The scaling at the work area as last read.
const standin::ScreenScaling& scaling();
inline int scale() {
  return scaling().scale;
}
// The work area's bottom edge as last read, in screen pixels: nothing of a borderless window
// shows from there down, as the taskbar covers it on Windows.
int groundLine();
// Reads the work area afresh (screen pixels). When the ground line or the scaling has moved,
// every window follows at once.
RECT refreshWorkArea();

}  // namespace tk::x11
