// The screen as the compositor describes it: the game's output, its size, and the usable area
// that the compositor gives a surface anchored to all four edges of it that reserves nothing,
// which leaves out every panel's reserved zone. The game's coordinates are that area's: its
// top-left corner is (0, 0), its bottom edge the ground line.
//
// The game plays on one output: the one the compositor puts that surface on when asked for
// none (sway: the focused one), or the first where it does not say. Every surface of the game
// stands there, drawn at that output's scale.
#pragma once

#include <wayland-client.h>

#include "winapi.h"

namespace tk::wayland {

// Maps the surface that is told the usable area; false when the compositor never tells it.
bool watchWorkArea();
RECT screenRect();
RECT workArea();
// The output the game plays on (null before the area is watched, or once it has gone), and
// its whole-number scale.
wl_output* gameOutput();
int gameScale();

}  // namespace tk::wayland
