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

#include "toolkit/standins/screen_scaling.h"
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

// Where the game's output is scaled by a fraction f = n / 120 and the compositor offers
// viewports, the game draws in the output's own pixels, as the X11 program does at f x 96 dots
// per inch: at that dpi with the whole-number scale S = floor(f) (standins/screen_scaling.h),
// every surface covering its run of the output's pixels exactly (fractional_grid.h), so that
// no compositor resamples a pixel of the game's. Its coordinates are then the output's pixels
// (divided by S), not the layer area's logical ones.
struct OutputGrid {
  int scale120 = 0;
  int dpi = 96;
  standin::ScreenScaling scaling;  // the game's pixels on the output's
  POINT areaOrigin{};              // the layer area's logical top-left on the output
  // The output's pixels of a logical rectangle of the layer area.
  RECT outputPixels(const RECT& inArea) const;
};
// Null at a whole-number scale.
const OutputGrid* outputGrid();
// The screen and the usable area in the game's coordinates, whichever way it draws; the last
// asked of the compositor afresh as readWorkArea is.
RECT gameScreenRect();
RECT gameLayerArea();
RECT gameWorkArea();
RECT readGameWorkArea();

}  // namespace tk::wayland
