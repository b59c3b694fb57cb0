// Where a borderless window of the game stands among the desktop's windows when it is mapped.
#pragma once

#include "toolkit/x11/connection.h"

namespace tk::x11 {

// Directly below the lowest panel on the primary monitor that stacks itself (IceWM's taskbar),
// so that the panel covers what it covers on Windows. A panel of the window manager's clients
// is stacked by the window manager among its own windows, and a window of ours put among them
// is buried under the desktop's window at the next restack: there, and without a panel, the
// window goes on top, and what stands below the ground line is cut from its shape.
void placeInStackingOrder(::Window window);

}  // namespace tk::x11
