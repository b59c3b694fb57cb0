// The screen as the compositor describes it: the game's output and its size; the layer area,
// which the compositor gives a surface anchored to all four edges of it that reserves nothing,
// leaving out the zones that panels of layer surfaces reserve; and the usable area, that part of
// it the compositor keeps popups in, which also leaves out panels of other kinds (plasmashell's
// on KWin). The game's coordinates are the layer area's: its top-left corner is (0, 0), and the
// game's windows are placed by margins within it. The usable area's bottom edge is the ground
// line.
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
RECT layerArea();
// The usable area as last read.
RECT workArea();
// The usable area, asked of the compositor afresh (a round trip) unless it was in the last
// second.
RECT readWorkArea();
// Where the game's output has gone (the compositor closed the watching surface, or the output
// left), the area is watched again on the output the compositor then chooses, the game's new
// output. Whether it had to be.
bool followGameOutput();
// The output the game plays on (null before the area is watched, or once it has gone), and
// its whole-number scale.
wl_output* gameOutput();
int gameScale();

}  // namespace tk::wayland
