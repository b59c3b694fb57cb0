// The screen as the compositor describes it: the first output's size, and the usable area that
// the compositor gives a surface anchored to all four edges of it that reserves nothing, which
// leaves out every panel's reserved zone. The game's coordinates are that area's: its top-left
// corner is (0, 0), its bottom edge the ground line.
#pragma once

#include "winapi.h"

namespace tk::wayland {

// Maps the surface that is told the usable area; false when the compositor never tells it.
bool watchWorkArea();
RECT screenRect();
RECT workArea();

}  // namespace tk::wayland
