// Where the game's borderless windows stand among the desktop's: directly below its panel, and
// so above every ordinary window, as they stand below the taskbar on Windows.
#pragma once

#include "toolkit/x11/connection.h"

namespace tk::x11 {

// Restacks the window directly below the lowest panel: a mapped top-level window of another
// program that lies on the screen outside the work area. Without a panel, on top of all.
void standBelowPanel(::Window window);

}  // namespace tk::x11
